// qlxbench_spelling: spell checking in the main window as the user meets it, in a document of many
// paragraphs and in one of a single long paragraph: the background check (the whole of it and its
// longest pass of the event loop), typing with checking on (median and slowest key), and the
// context menu on a misspelt word (opening it, and the wait until its corrections are on it).
// Nothing is asserted.
#include "app/ed.h"
#include "bench/docgen.h"
#include "bench/mainwindowdocument.h"
#include "bench/timing.h"

#include "editing/QxRichEdit.h"
#include "editing/spellmarker.h"
#include "platform/application.h"
#include "platform/richedit/engine.h"
#include "platform/shell.h"
#include "tests/support/programfolder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void row(const char* what, double ms) { std::printf("  %-64s %10.3f ms\n", what, ms); }

// Milliseconds of one pass of the event loop, and the slowest of the passes until `done`.
double longestPassUntil(const std::function<bool()>& done, double& total) {
    QElapsedTimer whole;
    whole.start();
    double longest = 0;
    while (!done()) {
        QElapsedTimer pass;
        pass.start();
        QApplication::processEvents();
        longest = std::max(longest, pass.nsecsElapsed() / 1e6);
    }
    total = whole.nsecsElapsed() / 1e6;
    return longest;
}

// Whether the menu still waits for the corrections.
bool searching(QMenu& menu) {
    for (QAction* action : menu.actions())
        if (action->objectName() == QLatin1String("spellSearching")) return true;
    return false;
}

void measure(const char* title, const docgen::Options& options) {
    std::printf("%s\n", title);
    TMainform form;
    richedit::Engine& engine = bench::showGenerated(form, options);
    engine.scrollCaret();
    QApplication::processEvents();
    if (!form.SpellCheckAvailable()) {
        std::printf("  no Czech dictionary installed\n");
        return;
    }
    QWidget* target = engine.viewport();
    // Words, some misspelt, each ended with a space (the word is checked as the caret leaves it);
    // the median and the slowest key.
    auto typing = [&](const char* median, const char* slowest) {
        std::vector<double> keys;
        const QString typed = QStringLiteral("posílám smlovu dnez a zítra opjet ");
        for (int i = 0; i < 3; ++i)
            for (const QChar c : typed) {
                QElapsedTimer timer;
                timer.start();
                QKeyEvent press(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target, &press);
                QApplication::processEvents();
                keys.push_back(timer.nsecsElapsed() / 1e6);
            }
        std::sort(keys.begin(), keys.end());
        row(median, keys[keys.size() / 2]);
        row(slowest, keys.back());
    };
    form.SetSpellChecking(false);
    const long residentBefore = bench::residentKb();  // no corrections asked for yet
    typing("typing, checking off: median key", "typing, checking off: slowest key");

    form.SetSpellChecking(true);
    double total = 0;
    const double longest = longestPassUntil([&] { return form.SpellMarker->CheckedThrough(); }, total);
    row("background check of the whole document (dictionary loaded)", total);
    row("longest pass of the event loop meanwhile", longest);
    typing("typing, checking on: median key", "typing, checking on: slowest key");

    // Right-clicks on misspelt words: typed and drawn a while ago (their corrections asked for
    // ahead), and fresh ones put in just before the click, whose corrections nobody asked for yet.
    auto rightClick = [&](const QString& word, std::vector<double>& opening, std::vector<double>& filled) {
        QMenu menu;
        const int at = int(engine.getTextRange(0, engine.getTextLength()).indexOf(word)) + 1;
        QElapsedTimer timer;
        timer.start();
        form.SpellMarker->ExtendContextMenu(&menu, at);
        opening.push_back(timer.nsecsElapsed() / 1e6);
        while (searching(menu) && timer.elapsed() < 10000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        filled.push_back(timer.nsecsElapsed() / 1e6);
    };
    std::vector<double> opening, filled, freshOpening, freshFilled;
    QApplication::processEvents();
    for (const QString& word : {QStringLiteral("smlovu"), QStringLiteral("dnez"), QStringLiteral("opjet")})
        rightClick(word, opening, filled);
    for (const QString& word : {QStringLiteral("kancelářsky"), QStringLiteral("zahradnjík"), QStringLiteral("přesvjedčivý")}) {
        engine.replaceSel(word + QLatin1Char(' '), true);
        rightClick(word, freshOpening, freshFilled);
    }
    auto slowest = [](std::vector<double>& times) { return *std::max_element(times.begin(), times.end()); };
    row("context menu on a word drawn before: slowest opening", slowest(opening));
    row("  slowest wait until the corrections are on it", slowest(filled));
    row("context menu on a fresh misspelt word: slowest opening", slowest(freshOpening));
    row("  slowest wait until the corrections are on it", slowest(freshFilled));
    std::printf("  %-64s %10ld KB\n", "resident memory before any corrections were asked for", residentBefore);
    std::printf("  %-64s %10ld KB\n", "resident memory at the end (with the suggestion thread's dictionary)", bench::residentKb());
    form.editor->SetModified(false);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    qxtest::ProgramFolder programDir;  // the configuration and the recovery copies the window writes go here
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each row as it is measured
    std::printf("qlxbench_spelling: spell checking in the main window\n\n");
    // "paragraphs" or "single" runs one of the two documents only.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only != QLatin1String("single")) measure("1000 pages of paragraphs", {1000, 1, false});
    if (only != QLatin1String("paragraphs")) measure("100 pages in a single paragraph", {100, 1, true});
    return 0;
}
