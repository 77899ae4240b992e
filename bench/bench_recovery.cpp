// qlxbench_recovery: how long a key press waits while a recovery copy of a 1000-page document is
// being taken and written, against the same typing with recovery copies off. Keys are typed every
// 120 ms (a brisk typist) into the middle of the document, so the copy must take again what each key
// changed. Also the whole-document steps a copy avoids doing at once on the user-interface
// thread. Nothing is asserted.
#include "app/ed.h"
#include "bench/docgen.h"
#include "bench/mainwindowdocument.h"
#include "bench/timing.h"

#include "editing/QxRichEdit.h"
#include "platform/application.h"
#include "platform/richedit/engine.h"
#include "platform/richtext/fragment.h"
#include "platform/rtf/rtf.h"
#include "platform/shell.h"
#include "recovery/recoverykeeper.h"
#include "recovery/recoverystore.h"
#include "tests/support/programfolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void row(const char* what, double ms) { std::printf("%-62s %10.2f ms\n", what, ms); }

void idle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Waits {
    double median = 0, p99 = 0, max = 0;
};

// Each key is posted and the time until the engine has taken it in is measured: whatever runs
// before it (a slice of a copy, a repaint) counts as waiting.
Waits typeKeys(richedit::Engine& engine, int keys) {
    std::vector<double> waits;
    QWidget* target = engine.viewport();
    for (int i = 0; i < keys; ++i) {
        const int before = engine.getTextLength();
        QElapsedTimer t;
        t.start();
        QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        while (engine.getTextLength() == before) QApplication::processEvents();
        waits.push_back(t.nsecsElapsed() / 1e6);
        idle(120);
    }
    std::sort(waits.begin(), waits.end());
    return {waits[waits.size() / 2], waits[waits.size() * 99 / 100], waits.back()};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qxtest::ProgramFolder programDir;  // the configuration and the recovery copies the window writes go here
    platform::Application app(argc, argv);
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    TMainform form;
    richedit::Engine& engine = bench::showGenerated(form, {pages, 1, false});
    form.editor->SetModified(true);
    QApplication::processEvents();
    const QTextDocument& document = *engine.document();

    std::printf("qlxbench_recovery: %d pages (%d characters) in the main window\n\n", pages, document.characterCount());
    std::printf("whole-document steps, if done at once on the user-interface thread (medians of 3):\n");
    row("RTF of the whole document", bench::medianMs(3, [&] { richedit::writeRtf(document, 0, -1, richedit::RtfObjects::Include); }));
    row("capture of the whole document", bench::medianMs(3, [&] {
            richedit::Fragment::capture(document, 0, document.characterCount() - 1);
        }));
    QElapsedTimer whole;
    whole.start();
    form.Recovery->WriteNow();
    row("a whole copy written at once (as after restoring one)", whole.nsecsElapsed() / 1e6);
    form.RecoveryWorkSafe();

    {
        // A copy is taken in steps of this many characters, as many as fit in 4 ms between events.
        std::vector<double> steps;
        const int end = document.characterCount() - 1;
        for (int from = 0; from < end; from += 16384) {
            QElapsedTimer t;
            t.start();
            richedit::Fragment::capture(document, from, std::min(end, from + 16384));
            steps.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(steps.begin(), steps.end());
        row("one capture step of 16384 characters: median", steps[steps.size() / 2]);
        row("one capture step of 16384 characters: longest", steps.back());
    }
    std::printf("\nkey presses every 120 ms in the middle of the document (100 keys):\n");
    form.SetRecoveryInterval(0);
    const Waits off = typeKeys(engine, 100);
    row("recovery copies off: median wait", off.median);
    row("recovery copies off: 99th percentile", off.p99);
    row("recovery copies off: longest", off.max);

    const QString copy = form.Recovery->Store().CopyFile();
    form.SetRecoveryInterval(1);
    QElapsedTimer sinceChange;
    sinceChange.start();
    const Waits on = typeKeys(engine, 100);  // about 12 s: several copies are taken meanwhile
    row("copies every second: median wait", on.median);
    row("copies every second: 99th percentile", on.p99);
    row("copies every second: longest", on.max);
    std::printf("%-62s %10s\n", "a copy was written while typing", QFileInfo::exists(copy) ? "yes" : "no");
    // The time from the last change to its copy on disk, when the user stops typing.
    const QDateTime before = QFileInfo(copy).lastModified();
    QApplication::postEvent(engine.viewport(), new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
    QElapsedTimer toDisk;
    toDisk.start();
    while (QFileInfo(copy).lastModified() == before && toDisk.elapsed() < 60000) idle(10);
    row("last key to its copy on disk (interval 1000 ms included)", toDisk.nsecsElapsed() / 1e6);
    return 0;
}
