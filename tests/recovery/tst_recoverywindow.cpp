// Recovery copies as the user meets them: typed work survives a SIGKILL of the program and comes
// back with one question at the next start; copies go when the work is safe; a damaged copy is
// reported once and kept.
#include "app/ed.h"
#include "editing/QxRichEdit.h"
#include "platform/richedit/engine.h"
#include "recovery/recoverycopy.h"
#include "recovery/recoverykeeper.h"
#include "recovery/recoverystore.h"
#include "tests/recovery/recoverychild.h"
#include "tests/support/files.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using platform::ConfirmAnswer;

namespace {

// Counts only finished copies; lock files and other files in the folder are not listed.
QStringList copies(const QString& folder) { return QDir(folder).entryList({QStringLiteral("*.copy")}, QDir::Files); }

// This is the layout DefaultFolder builds from XDG_STATE_HOME, which the child session sets to
// stateDir().
QString recoveryFolder(const qxtest::ProgramFolder& folder) { return folder.stateDir() + QStringLiteral("/quillex/recovery"); }

QWidget* keyTarget(TQxRichEdit* editor) {
    QWidget* target = editor->EngineWindow();
    while (target->focusProxy()) target = target->focusProxy();
    return target;
}

// charFormat() gives the format of the character before the cursor, so the cursor is placed one
// past `position` to read the character at it.
bool boldAt(TQxRichEdit* editor, int position) {
    QTextCursor cursor(const_cast<QTextDocument*>(editor->HandleNeeded().document()));
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

}  // namespace

class RecoveryWindowTest : public QObject {
    Q_OBJECT

private slots:
    // DocumentPath outlives each form, so it is cleared before every test.
    void init() { DocumentPath.clear(); }

    void restoresAfterTheProgramIsKilled_data() {
        QTest::addColumn<QByteArray>("fixture");  // the document opened first; none: a new one
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("openType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bold");
        QTest::addColumn<QString>("text");        // the whole text restored
        QTest::addColumn<QString>("format");      // the document's form restored
        QTest::addColumn<QByteArray>("saved");   // what a save then writes, when checked
        QTest::addColumn<int>("answer");
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 V\\'e1\\'9een\\'fd pane,\\par}";
        const QByteArray cp1250 = "P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd k\xf9\xf2\r\nsk\xe1kal\r\n";
        // Each document kind runs twice: once answering Yes to the recovery question and once
        // answering No.
        for (const ConfirmAnswer answer : {ConfirmAnswer::Yes, ConfirmAnswer::No}) {
            const char* a = answer == ConfirmAnswer::Yes ? "yes" : "no";
            QTest::addRow("rich, %s", a) << rtf << "dopis.rtf" << 1 << QStringLiteral(" děkuji za ") << QStringLiteral("dopis")
                                         << QStringLiteral("Vážený pane, děkuji za dopis") << "rich" << QByteArray() << int(answer);
            QTest::addRow("plain Windows-1250, %s", a)
                << cp1250 << "kun.txt" << 5 << QStringLiteral("úpěl") << QString()
                << QStringLiteral("Příliš žluťoučký kůň\r\nskákal\r\núpěl") << "plain windows-1250 crlf"
                << cp1250 + "\xfap\xecl" << int(answer);
            // With no fixture and open type 0, the child opens nothing and types into a new
            // document.
            QTest::addRow("unnamed, %s", a) << QByteArray() << "" << 0 << QStringLiteral("Nový dopis ") << QStringLiteral("tučně")
                                            << QStringLiteral("Nový dopis tučně") << "rich" << QByteArray() << int(answer);
        }
    }
    void restoresAfterTheProgramIsKilled() {
        QFETCH(QByteArray, fixture);
        QFETCH(QString, fileName);
        QFETCH(int, openType);
        QFETCH(QString, typed);
        QFETCH(QString, bold);
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QByteArray, saved);
        QFETCH(int, answer);
        qxtest::ProgramFolder folder;
        // An empty fixture leaves path empty, and an empty QX_RECOVERY_OPEN tells the child to
        // open nothing.
        const QString path = fixture.isEmpty() ? QString() : qxtest::writeFile(folder.file(fileName), fixture);
        {
            // The child lives in its own scope, so it is killed and gone before this process
            // starts its own window.
            RecoveryChild child(QStringLiteral("window"), {{"QX_RECOVERY_STATE", folder.stateDir()},
                                                           {"QX_RECOVERY_PROGRAM_DIR", folder.path()},
                                                           {"QX_RECOVERY_OPEN", path},
                                                           {"QX_RECOVERY_OPEN_TYPE", QString::number(openType)},
                                                           {"QX_RECOVERY_TYPE", typed},
                                                           {"QX_RECOVERY_BOLD", bold}});
            QVERIFY2(child.start(), qPrintable(child.output()));
            // start() returned only after the child's copy existed, so the kill always comes after
            // a copy is written.
            child.kill();
        }
        // Exactly one copy is left behind, the killed child's.
        QCOMPARE(copies(recoveryFolder(folder)).size(), 1);
        // Recovery never writes to the user's file.
        if (!path.isEmpty()) QCOMPARE(qxtest::readFile(path), fixture);  // the user's file is untouched

        qxtest::ScopedDialogs dialogs;
        // The one expected question is answered in advance, because FormCreate asks it while
        // starting.
        dialogs->answerConfirm(ConfirmAnswer(answer));
        TMainform form;
        form.FormCreate({});
        QVERIFY(dialogs->unexpected().isEmpty());
        QCOMPARE(dialogs->asked().size(), 1);
        const QString what = path.isEmpty() ? QStringLiteral("neuložený nový dokument")
                                            : QStringLiteral("neuložený dokument „%1“").arg(fileName);
        const QString question = dialogs->asked().first();
        QVERIFY2(question.startsWith(QStringLiteral("confirm: Quillex byl ukončen neočekávaně. Obnovit ") + what + u' '), qPrintable(question));
        // The question must end with "z" or "ze", a time such as 9:05 or 14:32, and '?'.
        QVERIFY2(QRegularExpression(QStringLiteral(" ze? \\d{1,2}:\\d\\d\\?$")).match(question).hasMatch(), qPrintable(question));

        if (ConfirmAnswer(answer) == ConfirmAnswer::Yes) {
            // Yes brings back the whole text: the document's own text and everything typed, bold
            // part included.
            QCOMPARE(form.editor->Text(), text);
            if (!bold.isEmpty()) {
                // For example, in "Nový dopis tučně" (16 characters) with bold "tučně", index 11
                // ('t') must be bold and index 9 (the 's' of "dopis") must not.
                QVERIFY(boldAt(form.editor, int(text.size() - bold.size())));
                QVERIFY(!boldAt(form.editor, int(text.size() - bold.size() - 2)));
            }
            // The path and title come back as they were, and the document counts as modified,
            // since the work is still unsaved.
            QCOMPARE(DocumentPath, path);
            QCOMPARE(form.windowTitle(), path.isEmpty() ? QStringLiteral("Quillex") : QStringLiteral("Quillex - ") + path);
            QVERIFY(form.editor->Modified());
            QCOMPARE(form.DocumentFormat.ToText(), format);
            // The caret comes back at the end of the text, where the typing stopped.
            QCOMPARE(form.editor->SelStart(), form.editor->HandleNeeded().getTextLength());  // where the typing stopped
            // The window now holds the only copy of the work: its own.
            QCOMPARE(copies(recoveryFolder(folder)), QStringList{QFileInfo(form.Recovery->Store().CopyFile()).fileName()});
            // Only the plain row has `saved`. The save writes the file in the form it was read in,
            // then removes the copy.
            if (!saved.isEmpty()) {  // saved in the form the file was read in
                form.uloit1Click();
                QCOMPARE(qxtest::readFile(path), saved);
                QVERIFY(copies(recoveryFolder(folder)).isEmpty());
            }
        } else {
            // No discards the copy for good and leaves an empty, unnamed document.
            QVERIFY(copies(recoveryFolder(folder)).isEmpty());
            QCOMPARE(form.editor->Text(), QString());
            QVERIFY(DocumentPath.isEmpty());
            QCOMPARE(form.windowTitle(), QStringLiteral("Quillex"));
        }
    }

    // Another program still running keeps its copy to itself; once it is killed, the copy is offered.
    void aRunningProgramsCopyIsNotOffered() {
        qxtest::ProgramFolder folder;
        RecoveryChild child(QStringLiteral("window"), {{"QX_RECOVERY_STATE", folder.stateDir()},
                                                       {"QX_RECOVERY_PROGRAM_DIR", folder.path()},
                                                       {"QX_RECOVERY_TYPE", QStringLiteral("běží")}});
        QVERIFY2(child.start(), qPrintable(child.output()));
        qxtest::ScopedDialogs dialogs;
        {
            // The child is alive, so this start must neither ask about its copy nor take it.
            TMainform form;
            form.FormCreate({});
            QVERIFY(dialogs->asked().isEmpty());
            QVERIFY(dialogs->unexpected().isEmpty());
        }
        // Destroying that form left the child's copy in place.
        QCOMPARE(copies(recoveryFolder(folder)).size(), 1);
        child.kill();
        // Once the child is killed its copy is a left-over one: the next start asks once, and No
        // deletes it.
        dialogs->answerConfirm(ConfirmAnswer::No);
        TMainform form;
        form.FormCreate({});
        QCOMPARE(dialogs->asked().size(), 1);
        QVERIFY(dialogs->unexpected().isEmpty());
        QVERIFY(copies(recoveryFolder(folder)).isEmpty());
    }

    // The work is safe after a save, or given up with No: the copy goes, and the next change
    // writes a new one.
    void theCopyGoesWhenTheWorkIsSafe_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("save") << "save";
        QTest::newRow("new, No") << "new";
        QTest::newRow("open, No") << "open";
        QTest::newRow("close, No") << "close";
    }
    void theCopyGoesWhenTheWorkIsSafe() {
        QFETCH(QString, action);
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        // This is the file the "open" action opens in place of the typed work.
        const QString other = qxtest::writeFile(folder.file(QStringLiteral("jiny.txt")), "jiný\r\n");
        auto form = std::make_unique<TMainform>();
        form->FormCreate({});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The shortest nonzero interval, so a copy follows the typing without a long wait.
        form->SetRecoveryInterval(1);
        typeText(keyTarget(form->editor), QStringLiteral("rozepsáno"));
        const QString copy = form->Recovery->Store().CopyFile();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 10000);

        if (action == QLatin1String("save")) {
            // The save dialog is scripted to a new file name, with type 1.
            dialogs->answerSave(folder.file(QStringLiteral("ulozeno.qlx")), 1);
            form->uloit1Click();
            QVERIFY(QFile::exists(folder.file(QStringLiteral("ulozeno.qlx"))));
        } else if (action == QLatin1String("new")) {
            // No answers the question about the unsaved typed work, which is given up.
            dialogs->answerConfirm(ConfirmAnswer::No);
            form->Nov1Click();
        } else if (action == QLatin1String("open")) {
            dialogs->answerOpen(other, 5);
            dialogs->answerConfirm(ConfirmAnswer::No);
            form->Otevt1Click();
        } else {
            dialogs->answerConfirm(ConfirmAnswer::No);
            // Destroying the form stands for the program's end. The recovery folder must then hold
            // neither a copy nor a lock file.
            QVERIFY(form->close());
            form.reset();  // the program's end
            QVERIFY(QDir(recoveryFolder(folder)).entryList(QDir::Files).isEmpty());  // no copy, no lock
            QVERIFY(dialogs->unexpected().isEmpty());
            return;
        }
        // Whether saved or given up, the work no longer has a copy.
        QVERIFY(!QFile::exists(copy));
        QVERIFY(dialogs->unexpected().isEmpty());
        // The next change writes a copy under the same file name again.
        typeText(keyTarget(form->editor), QStringLiteral("dál"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 10000);
    }

    // Never a copy when nothing changed since the last one, and none at all with the interval 0.
    void writesOnlyAfterChanges() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString copy = form.Recovery->Store().CopyFile();
        // Interval 0 turns copies off, even with unsaved typing. Waiting 1.5 s shows that none
        // appears.
        form.SetRecoveryInterval(0);
        typeText(keyTarget(form.editor), QStringLiteral("abc"));
        QTest::qWait(1500);
        QVERIFY(!QFile::exists(copy));

        // Turning the interval on afterwards still writes the change made while it was off.
        form.SetRecoveryInterval(1);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 10000);
        const QDateTime written = QFileInfo(copy).lastModified();
        // Moving the caret to 0 is no change, so no new copy is written in the 2.5 s that follow.
        form.editor->HandleNeeded().exSetSel({0, 0});  // moving the caret changes nothing
        QTest::qWait(2500);
        QCOMPARE(QFileInfo(copy).lastModified(), written);
        // The 'x' is typed at position 0, so the content holds "xabc" and the recorded caret is 1.
        QTest::keyClick(keyTarget(form.editor), Qt::Key_X);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(copy).lastModified() != written, 10000);
        const std::optional<TQxRecoveryCopy> read = DecodeRecoveryCopy(qxtest::readFile(copy));
        QVERIFY(read);
        QCOMPARE(read->caret, 1);
        QVERIFY(read->content.contains("xabc"));
    }

    // A copy cut short is reported once, kept under a name of its own, and never offered.
    void aDamagedCopyIsReportedOnceAndKept() {
        qxtest::ProgramFolder folder;
        QDir().mkpath(recoveryFolder(folder));
        TQxRecoveryCopy copy;
        copy.processId = 999999;
        copy.time = QDateTime::currentDateTime();
        copy.content = "{\\rtf1\\ansi Dlouhý text, který se nedopsal}";
        const QByteArray whole = EncodeRecoveryCopy(copy);
        // The copy is cut 10 bytes short, so it no longer decodes.
        const QString file = qxtest::writeFile(recoveryFolder(folder) + QStringLiteral("/999999-1-0.copy"), whole.left(whole.size() - 10));
        {
            qxtest::ScopedDialogs dialogs;
            // Exactly one message is allowed. It must report the unreadable copy and name its
            // folder.
            dialogs->expectMessage();
            TMainform form;
            form.FormCreate({});
            QVERIFY(dialogs->unexpected().isEmpty());
            const QString message = dialogs->messages().value(0);
            QVERIFY2(message.contains(QStringLiteral("nelze přečíst")), qPrintable(message));
            QVERIFY2(message.contains(recoveryFolder(folder)), qPrintable(message));
        }
        // The damaged copy is renamed rather than deleted: same stem, another extension, same
        // bytes.
        QVERIFY(!QFile::exists(file));
        const QStringList kept = QDir(recoveryFolder(folder)).entryList({QStringLiteral("999999-1-0.*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(qxtest::readFile(recoveryFolder(folder) + u'/' + kept.first()), whole.left(whole.size() - 10));
        {
            // With no scripted answers, a second start must neither ask nor report the same copy
            // again.
            qxtest::ScopedDialogs dialogs;  // the next start asks nothing
            TMainform form;
            form.FormCreate({});
            QVERIFY(dialogs->unexpected().isEmpty());
            QVERIFY(dialogs->asked().isEmpty());
        }
    }

    void theIntervalIsAConfigurationKey() {
        qxtest::ProgramFolder folder;
        QDir().mkpath(folder.file(QStringLiteral("config")));
        // obnova=15 under [nastaveni] becomes the recovery interval when the form is created.
        qxtest::writeFile(folder.file(QStringLiteral("config/VUR.cfg")), "[nastaveni]\r\nobnova=15\r\n");
        qxtest::ScopedDialogs dialogs;
        {
            TMainform form;
            form.FormCreate({});
            QCOMPARE(form.RecoveryInterval(), 15);
            // Closing the window writes the changed interval back into the same file, with CRLF
            // line ends.
            form.SetRecoveryInterval(0);
            form.show();
            QVERIFY(form.close());
        }
        QVERIFY(qxtest::readFile(folder.file(QStringLiteral("config/VUR.cfg"))).contains("obnova=0\r\n"));
    }
};

QX_REGISTER_TEST(RecoveryWindowTest)
#include "tst_recoverywindow.moc"
