// The main window's configuration file: defaults on the first start, reading odd values, writing
// in the documented layout and keeping what the program does not know.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/richedit/engine.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

// The folder is created first because the file cannot be opened inside a directory that does not
// exist. A failed QVERIFY here only returns from this helper, and the calling test goes on with
// whatever file it managed to write.
void writeConfig(const qxtest::ProgramFolder& folder, const QByteArray& text) {
    QDir().mkpath(folder.file(QStringLiteral("config")));
    QFile f(folder.file(QStringLiteral("config/VUR.cfg")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// An unreadable or missing file gives an empty array, so comparing against non-empty expected
// contents fails instead of erroring.
QByteArray readConfig(const qxtest::ProgramFolder& folder) {
    QFile f(folder.file(QStringLiteral("config/VUR.cfg")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // The fresh program folder has no configuration file, so every value comes from the defaults.
    // The inner block destroys the form before the file is read, so anything written on close or
    // destruction is already in it.
    void firstStartUsesDefaultsAndClosingWritesTheFile() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        bool spelling = false;
        {
            TMainform form;
            form.FormCreate({});
            spelling = form.SpellCheckAvailable();  // spell checking is on by default when it can be
            QCOMPARE(form.SpellCheckingOn, spelling);
            QCOMPARE(form.size(), QSize(969, 623));
            QCOMPARE(form.pos(), QPoint(100, 100));
            QVERIFY(!form.statusBar()->isHidden());
            QVERIFY(!form.ruler->isHidden());
            QVERIFY(form.editor->WordWrap());
            QCOMPARE(form.editor->UndoLimit(), 100);
            // Autosave starts stopped even though its interval is set; the file below records that
            // as autosavetimer=0.
            QVERIFY(!form.Timer2->isActive());
            QCOMPARE(form.Timer2->interval(), 60000);
            // The default place to save documents is the program folder itself.
            QCOMPARE(form.SaveFolder, folder.path());
            QCOMPARE(form.WindowColor, platform::clBtnFace);
            form.show();
            QVERIFY(form.close());
        }
        // The exact bytes are expected: CR LF endings, sections in this order, no blanks around
        // '='. The spelling value depends on the machine, so it is built from what the form
        // reported above.
        const QByteArray expected = "[nastaveni]\r\nautosaveInterval=60000\r\nmistosave=" + folder.path().toUtf8() +
                                    "\r\nautosavetimer=0\r\nobnova=60\r\n"
                                    "[velikost]\r\nvyskaformu=623\r\nsirkaformu=969\r\n"
                                    "[nastaveni zobrazeni]\r\nstavradek=1\r\npravitko=1\r\nbarva programu=-16777201\r\n"
                                    "pravopis=" + QByteArray(spelling ? "1" : "0") + "\r\n"
                                    "[nastaveni upravy]\r\nzalomeni radku=1\r\nkolikrat zpet=100\r\n"
                                    "[nastaveni na plose]\r\nbod1=100\r\nbod2=100\r\n";
        // A whole-file comparison makes any reordered, missing or extra key fail.
        QCOMPARE(readConfig(folder), expected);
    }

    // The hand-written file mixes several things: a comment line, an upper-case section name,
    // blanks around key and value, LF-only lines, hex values with both "0x" and "$" prefixes, a
    // non-number, and keys and a section the program does not use.
    void readsOddValues() {
        qxtest::ProgramFolder folder;
        writeConfig(folder,
                    "; written by hand\r\n"
                    "[NASTAVENI]\r\n  AutosaveInterval = 0x3E8 \r\nautosavetimer=2\r\nneznamy klic=zůstane\r\n"
                    "[nastaveni zobrazeni]\nstavradek=0\npravitko=yes\nbarva programu=-16777201\n"
                    "[nastaveni upravy]\r\nzalomeni radku=0\r\nkolikrat zpet=$20\r\n"
                    "[nastaveni na plose]\r\nbod1=0x10\r\nbod2=40\r\n"
                    "[cizi sekce]\r\nklic=1\r\n");
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        // "0x3E8" is read as hex and gives 1000 ms.
        QCOMPARE(form.Timer2->interval(), 1000);
        // Any non-zero autosavetimer, here 2, starts the timer.
        QVERIFY(form.Timer2->isActive());
        QVERIFY(form.statusBar()->isHidden());
        QVERIFY(!form.ruler->isHidden());  // "yes" is no number: the default
        QCOMPARE(form.WindowColor, platform::clBtnFace);
        QCOMPARE(form.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
        QVERIFY(!form.editor->WordWrap());
        // "$20" is hex too: 32 undo steps.
        QCOMPARE(form.editor->UndoLimit(), 32);
        // bod2=40 becomes x and bod1=0x10, which is 16, becomes y.
        QCOMPARE(form.pos(), QPoint(40, 16));

        form.show();
        QVERIFY(form.close());
        const QByteArray written = readConfig(folder);
        // On writing, the comment line, the section's own spelling and the key's spacing stay.
        // Only the value is replaced, in decimal.
        QVERIFY(written.startsWith("; written by hand\r\n[NASTAVENI]\r\n  AutosaveInterval = 1000\r\n"));
        QVERIFY(written.contains("neznamy klic=zůstane\r\n"));
        QVERIFY(written.contains("[cizi sekce]\r\nklic=1\r\n"));
        // The unreadable "yes" is written back as the value actually used.
        QVERIFY(written.contains("pravitko=1\r\n"));
    }

    // Autosave is switched on, but a zero interval keeps the timer stopped. A running QTimer with
    // a 0 ms interval would fire on every pass of the event loop.
    void zeroIntervalNeverTicks() {
        qxtest::ProgramFolder folder;
        writeConfig(folder, "[nastaveni]\r\nautosaveInterval=0\r\nautosavetimer=1\r\n");
        TMainform form;
        form.FormCreate({});
        QVERIFY(!form.Timer2->isActive());
        QVERIFY(form.AutosaveEnabled);
    }

    // A window stored off every screen comes back on the primary screen.
    void windowOffEveryScreenIsMovedBack() {
        qxtest::ProgramFolder folder;
        writeConfig(folder, "[nastaveni na plose]\r\nbod1=-5000\r\nbod2=-9000\r\n");
        TMainform form;
        form.FormCreate({});
        // Only overlap with the primary screen's available area is checked, since where the window
        // lands depends on the screen's size.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(QRect(form.pos(), form.size())));
    }

    // A plain file named "config" stops the configuration folder from being created, so saving
    // settings fails on every close.
    void unwritableConfigurationIsReportedEveryClose() {
        qxtest::ProgramFolder folder;
        QFile blocker(folder.file(QStringLiteral("config")));  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        form.show();
        // The edit makes the document modified, so closing asks for confirmation.
        form.editor->SetSelText(QStringLiteral("x"));
        dialogs->expectMessage();
        dialogs->answerConfirm(platform::ConfirmAnswer::Cancel);
        // Cancel keeps the window open; the failed save was still reported on this attempt.
        QVERIFY(!form.close());
        dialogs->expectMessage();
        dialogs->answerConfirm(platform::ConfirmAnswer::No);
        QVERIFY(form.close());
        // Each of the two close attempts reports the failure once.
        QCOMPARE(dialogs->messages(),
                 (QStringList{QStringLiteral("Nelze uložit konfiguraci"), QStringLiteral("Nelze uložit konfiguraci")}));
        // No dialog appeared beyond the scripted ones.
        QVERIFY(dialogs->unexpected().isEmpty());
    }
};

QX_REGISTER_TEST(SettingsTest)
#include "tst_settings.moc"
