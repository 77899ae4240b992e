// qlxbench_keypress: one character key in the main window with a 1000-page document, as the user
// types it: the three status refreshes that run before the key, the character, the repaint. Also
// the word count alone, kept per paragraph and recounted in full, for comparison; with spell
// checking on and off, and the background check of the whole document. Medians; nothing is asserted.
#include "app/ed.h"
#include "app/wordcount.h"
#include "bench/docgen.h"
#include "bench/mainwindowdocument.h"
#include "bench/timing.h"

#include "editing/QxRichEdit.h"
#include "editing/spellmarker.h"
#include "platform/application.h"
#include "platform/richedit/engine.h"
#include "platform/shell.h"
#include "tests/support/programfolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::medianMs;

void row(const char* what, double ms) { std::printf("%-58s %12.3f ms\n", what, ms); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int runs = 15;
    qxtest::ProgramFolder programDir;  // the configuration and the recovery copies the window writes go here

    TMainform form;
    richedit::Engine& engine = bench::showGenerated(form, {pages, 1, false});
    QApplication::processEvents();

    std::printf("qlxbench_keypress: %d pages in the main window; medians of %d runs\n\n", pages, runs);
    row("word count, full line-by-line recount", medianMs(runs, [&] { CountWords(*form.editor->Lines()); }));
    row("word count, kept per paragraph, after a typed character", medianMs(runs, [&] {
            engine.replaceSel(QStringLiteral("x"), true);
            form.WordCount.Count(engine);
        }));
    QWidget* target = engine.viewport();
    auto key = [&](Qt::Key code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    };
    const bool spelling = form.SpellCheckAvailable();
    if (spelling) {
        // The dictionary is loaded at the first check; the rest goes in slices between events.
        form.SetSpellChecking(true);
        QElapsedTimer whole;
        whole.start();
        double longest = 0;
        while (!form.SpellMarker->CheckedThrough()) {
            QElapsedTimer slice;
            slice.start();
            QApplication::processEvents();
            longest = std::max(longest, slice.nsecsElapsed() / 1e6);
        }
        row("spell check of the whole document in the background", double(whole.elapsed()));
        row("longest pass of the event loop meanwhile", longest);
    }
    row(spelling ? "character key: status refreshes, the character, repaint, checking on"
                 : "character key: status refreshes, the character, repaint (no dictionary)",
        medianMs(runs, [&] { key(Qt::Key_A, QStringLiteral("a")); }));
    if (spelling) {
        row("space after a word (the word is checked), checking on", medianMs(runs, [&] {
                key(Qt::Key_A, QStringLiteral("a"));
                key(Qt::Key_Space, QStringLiteral(" "));
            }));
        form.SetSpellChecking(false);
        row("character key, checking off", medianMs(runs, [&] { key(Qt::Key_A, QStringLiteral("a")); }));
    }
    return 0;
}
