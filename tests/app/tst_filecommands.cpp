// New, open, save and save as: what is read or written for each file type and mode, the prompts,
// the captions, plain-text mode and the HTML-view button.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/application.h"
#include "platform/richedit/engine.h"
#include "tests/support/files.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>

using platform::ConfirmAnswer;
using qxtest::readFile;
using qxtest::writeFile;

namespace {

// An RTF letter whose first word is bold and whose rest is not; shown formatted, its text begins
// with "Tučný text", while shown as source it begins with "{\rtf1".
const QByteArray kRtf = "{\\rtf1\\ansi\\ansicpg1250 {\\b Tu\\'e8n\\'fd}\\b0  text\\par}";

// Selects the first character, reads the bold flag from the selection's attributes, then sets the
// selection start back to 0. Callers therefore find the selection start at the beginning of the
// document afterwards.
bool firstCharacterBold(TQxRichEdit& editor) {
    editor.SetSelStart(0);
    editor.SetSelLength(1);
    const bool bold = editor.SelAttributes().Style().testFlag(TFontStyle::Bold);
    editor.SetSelStart(0);
    return bold;
}

}  // namespace

// Each slot builds its own program folder and scripted dialogs on the stack, so the files and the
// queued answers last only for that slot or data row.
class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // DocumentPath is a global that the slots compare against, so each row starts with it empty.
    void init() { DocumentPath.clear(); }

    void open_data() {
        QTest::addColumn<int>("openType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("shownFormatted");  // false: the RTF source or the plain text shows
        QTest::addColumn<bool>("htmlButton");

        // openType is the 1-based index of the filter chosen in the open dialog. For example, type
        // 5 is filters[4], the plain-text filter, and type 4 is filters[3], which matches both
        // .html and .htm.
        QTest::newRow("native, clean") << 1 << "dopis.qlx" << kRtf << false << true << false;
        QTest::newRow("all files, clean: formatted") << 6 << "dopis.rtf" << kRtf << false << true << false;
        // With the editor already modified, answering No to the prompt discards the change. The
        // same RTF file opened with type 6 then shows as source rather than formatted.
        QTest::newRow("all files after No: source") << 6 << "dopis.rtf" << kRtf << true << false << false;
        QTest::newRow("batch type reads plain") << 3 << "dopis.ini" << kRtf << false << false << false;
        QTest::newRow("text type, .txt") << 5 << "poznámky.txt" << QByteArray("Tučný text\r\n") << false << false << false;
        QTest::newRow("html, .htm") << 4 << "page.htm" << QByteArray("<p>ahoj</p>") << false << false << true;
        // The extension is matched in its exact case, so ".HTML" leaves the HTML-view button
        // disabled while ".htm" enables it.
        QTest::newRow("html, .HTML: exact case") << 4 << "page.HTML" << QByteArray("<p>ahoj</p>") << false << false << false;
    }
    void open() {
        QFETCH(int, openType);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, modified);
        QFETCH(bool, shownFormatted);
        QFETCH(bool, htmlButton);
        qxtest::ProgramFolder folder(qxtest::WithLibraries::Yes);
        qxtest::ScopedDialogs dialogs;
        const QString path = writeFile(folder.file(name), content);
        TMainform form;
        form.FormCreate({});
        // Typing makes the editor modified, which is what brings up the confirm prompt scripted
        // below.
        if (modified) form.editor->SetSelText(QStringLiteral("změna"));
        dialogs->answerOpen(path, openType);
        if (modified) dialogs->answerConfirm(ConfirmAnswer::No);
        form.Otevt1Click();

        QVERIFY(dialogs->unexpected().isEmpty());
        // After the open command the caption is "Quillex - " followed by the full path.
        QCOMPARE(form.windowTitle(), QStringLiteral("Quillex - ") + path);
        QCOMPARE(DocumentPath, path);
        QVERIFY(!form.editor->Modified());
        QVERIFY(!form.editor->PlainText());
        QCOMPARE(form.htmlview->isEnabled(), htmlButton);
        QCOMPARE(form.OpenType, openType);
        const QString text = form.editor->Text();
        // For the RTF content three checks agree. Formatted means it begins with the words and the
        // first character is bold; source means it begins with "{\rtf1" and the first character is
        // not bold.
        if (content == kRtf) {
            QCOMPARE(text.startsWith(QStringLiteral("Tučný text")), shownFormatted);
            QCOMPARE(text.startsWith(QStringLiteral("{\\rtf1")), !shownFormatted);
            QCOMPARE(firstCharacterBold(*form.editor), shownFormatted);
        } else {
            // Other files show their bytes as text. For example, "Tučný text\r\n" trimmed must
            // begin the editor text.
            QVERIFY(text.startsWith(QString::fromUtf8(content).trimmed()));
        }
        // DocumentExt keeps the dot and the case as typed: "page.HTML" gives ".HTML", taken after
        // the last dot.
        QCOMPARE(DocumentExt, QLatin1Char('.') + name.section(QLatin1Char('.'), -1));
    }

    // Cancelling the file dialog leaves the unsaved text, its modified flag, OpenType at 1 and the
    // bare caption untouched.
    void cancelledOpenChangesNothing() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        form.editor->SetSelText(QStringLiteral("rozepsáno"));
        dialogs->cancelFileDialog();
        form.Otevt1Click();
        QCOMPARE(form.editor->Text(), QStringLiteral("rozepsáno"));
        QVERIFY(form.editor->Modified());
        QCOMPARE(form.OpenType, 1);
        QCOMPARE(form.windowTitle(), QStringLiteral("Quillex"));
    }

    void openPrompt_data() {
        QTest::addColumn<ConfirmAnswer>("answer");
        QTest::addColumn<bool>("saveDialogCancelled");
        QTest::addColumn<bool>("reads");
        // There is no No row here: Cancel stops, Yes with a cancelled save dialog also stops, and
        // only Yes followed by a save goes on to read.
        QTest::newRow("cancel") << ConfirmAnswer::Cancel << false << false;
        QTest::newRow("yes, save dialog cancelled: stops") << ConfirmAnswer::Yes << true << false;
        QTest::newRow("yes, saved") << ConfirmAnswer::Yes << false << true;
    }
    void openPrompt() {
        QFETCH(ConfirmAnswer, answer);
        QFETCH(bool, saveDialogCancelled);
        QFETCH(bool, reads);
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QString path = writeFile(folder.file(QStringLiteral("jiný.txt")), "jiný\r\n");
        TMainform form;
        form.FormCreate({});
        form.editor->SetSelText(QStringLiteral("rozepsáno"));
        dialogs->answerOpen(path, 5);
        dialogs->answerConfirm(answer);
        const QString saved = folder.file(QStringLiteral("rozepsáno.qlx"));
        if (answer == ConfirmAnswer::Yes) {
            if (saveDialogCancelled) dialogs->cancelFileDialog();
            else dialogs->answerSave(saved, 1);
        }
        form.Otevt1Click();
        QVERIFY(dialogs->unexpected().isEmpty());
        // When it reads, the text is exactly the file's bytes, line break included; otherwise the
        // typed text stays.
        QCOMPARE(form.editor->Text().startsWith(QStringLiteral("jiný")), reads);
        QCOMPARE(form.editor->Text(), reads ? QStringLiteral("jiný\r\n") : QStringLiteral("rozepsáno"));
        // The document being saved keeps its own type: the plain-text type chosen for the new file
        // does not flatten it.
        if (reads) QVERIFY(readFile(saved).startsWith("{\\rtf"));
        else QVERIFY(form.editor->Modified());
    }

    // A read that fails leaves the path, the caption and the content as they were.
    void failedReadKeepsTheDocument() {
        // Opening a file that does not exist shows one error message naming the file and writes
        // EFOpenError to error.log in the program folder.
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QString first = writeFile(folder.file(QStringLiteral("první.txt")), "první\r\n");
        TMainform form;
        form.FormCreate({first});
        const QString missing = folder.file(QStringLiteral("neexistuje.txt"));
        dialogs->answerOpen(missing, 5);
        dialogs->expectErrorMessage();
        form.Otevt1Click();
        QCOMPARE(dialogs->errorMessages(),
                 QStringList{QStringLiteral("Soubor „%1“ nelze otevřít: Soubor nebo složka neexistuje.").arg(missing)});
        QVERIFY(readFile(folder.file(QStringLiteral("error.log"))).contains("EFOpenError"));
        QCOMPARE(DocumentPath, first);
        // A document opened at start-up gets the caption "Quillex-" plus the path, without the
        // spaces that the open command puts around the dash.
        QCOMPARE(form.windowTitle(), QStringLiteral("Quillex-") + first);
        QCOMPARE(form.editor->Text(), QStringLiteral("první\r\n"));
    }

    // Types 1 to 3 write RTF. Types 4 to 6 write only the document's characters, so kRtf becomes
    // "Tučný text" with no line break.
    void saveAs_data() {
        QTest::addColumn<int>("saveType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("writesRtf");
        QTest::newRow("native") << 1 << "a.qlx" << true;
        QTest::newRow(".doc keeps formatting") << 2 << "a.doc" << true;
        QTest::newRow(".rtf keeps formatting") << 3 << "a.rtf" << true;
        QTest::newRow("html") << 4 << "a.html" << false;
        QTest::newRow("sources") << 5 << "a.pas" << false;
        QTest::newRow("plain text") << 6 << "a.txt" << false;
    }
    void saveAs() {
        QFETCH(int, saveType);
        QFETCH(QString, name);
        QFETCH(bool, writesRtf);
        // The source is a native .qlx holding kRtf, named at start so that save-as has a path to
        // propose.
        qxtest::ProgramFolder folder(qxtest::WithLibraries::Yes);  // an HTML page is coloured after saving
        qxtest::ScopedDialogs dialogs;
        const QString source = writeFile(folder.file(QStringLiteral("zdroj.qlx")), kRtf);
        TMainform form;
        form.FormCreate({source});
        const QString target = folder.file(name);
        dialogs->answerSave(target, saveType);
        form.Uloitjako1Click();
        // Exactly one save dialog is shown, and it proposes the current document's path.
        QCOMPARE(dialogs->asked(), QStringList{QStringLiteral("save: ") + source});
        QCOMPARE(readFile(target).startsWith("{\\rtf"), writesRtf);
        if (!writesRtf) QCOMPARE(readFile(target), QByteArray("Tučný text"));
        // A plain write switches the editor into plain-text mode. That drops the bold, so
        // firstCharacterBold follows writesRtf.
        QCOMPARE(form.editor->PlainText(), !writesRtf);
        QCOMPARE(firstCharacterBold(*form.editor), writesRtf);  // plain-text mode dropped the formatting
        QCOMPARE(form.windowTitle(), QStringLiteral("Quillex - ") + target);
        QCOMPARE(DocumentPath, target);
        QVERIFY(!form.editor->Modified());
        QCOMPARE(form.SaveType, saveType);
    }

    // Both save commands on an unnamed document open the save dialog proposing "nový dokument".
    // Cancelling them writes nothing and leaves SaveType at 1.
    void saveDialogProposesNewDocumentAndShowsItsTypes() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        dialogs->cancelFileDialog();
        dialogs->cancelFileDialog();
        form.ulozitClick();
        form.uloit1Click();
        QCOMPARE(dialogs->asked(), (QStringList{QStringLiteral("save: nový dokument"), QStringLiteral("save: nový dokument")}));
        const platform::FileDialogRequest& request = dialogs->lastFileRequest();
        // The save dialog has six filters, the native type first and plain text last, and it
        // starts in form.SaveFolder.
        QCOMPARE(request.filters.size(), 6);
        QCOMPARE(request.filters[0].label, QStringLiteral("Quillex text(*.qlx)"));
        QCOMPARE(request.filters[5].label, QStringLiteral("Neformatovaný Text(*.txt)"));
        QCOMPARE(request.initialDir, form.SaveFolder);
        QCOMPARE(form.SaveType, 1);
    }

    // The open dialog works without FormCreate. Its patterns end in ";" and may list more than one
    // extension.
    void openDialogShowsItsTypes() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        dialogs->cancelFileDialog();
        form.Otevt1Click();
        const platform::FileDialogRequest& request = dialogs->lastFileRequest();
        QCOMPARE(request.filters.size(), 6);
        QCOMPARE(request.filters[4].label, QStringLiteral("Neformatovaný text(*.txt]"));
        QCOMPARE(request.filters[4].pattern, QStringLiteral("*.txt;"));
        QCOMPARE(request.filters[3].pattern, QStringLiteral("*.html;*.htm;"));
    }

    // An RTF file opened with "all files" and shown formatted is saved as RTF, not flattened.
    void allFilesTypeKeepsAnRtfDocumentRich() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QString path = writeFile(folder.file(QStringLiteral("dopis.rtf")), kRtf);
        TMainform form;
        form.FormCreate({});
        dialogs->answerOpen(path, 6);
        form.Otevt1Click();
        form.editor->SetSelStart(0);
        // The inserted "A" marks the document modified, so the save command writes it to its own
        // path without asking for a name.
        form.editor->SetSelText(QStringLiteral("A"));
        form.uloit1Click();
        // Because the RTF was shown formatted, the save keeps RTF and plain-text mode stays off.
        QVERIFY(readFile(path).startsWith("{\\rtf"));
        QVERIFY(!form.editor->PlainText());
        // A plain-text file opened the same way is saved in plain-text mode.
        const QString text = writeFile(folder.file(QStringLiteral("pozn.dat")), "řádek\r\n");
        // Opened with type 6, the same way, a plain-text file shows as plain text.
        dialogs->answerOpen(text, 6);
        form.Otevt1Click();
        form.uloit1Click();
        // The bytes stay as read, and the editor ends in plain-text mode.
        QCOMPARE(readFile(text), QByteArray("řádek\r\n"));
        QVERIFY(form.editor->PlainText());
    }

    // Cancel, and Yes with a cancelled save dialog, keep the typed text; No, and Yes followed by a
    // save, clear it.
    void newCommand_data() {
        QTest::addColumn<ConfirmAnswer>("answer");
        QTest::addColumn<bool>("saveDialogCancelled");
        QTest::addColumn<bool>("clears");
        QTest::newRow("cancel") << ConfirmAnswer::Cancel << false << false;
        QTest::newRow("no") << ConfirmAnswer::No << false << true;
        QTest::newRow("yes, dialog cancelled: stops") << ConfirmAnswer::Yes << true << false;
        QTest::newRow("yes, saved") << ConfirmAnswer::Yes << false << true;
    }
    void newCommand() {
        QFETCH(ConfirmAnswer, answer);
        QFETCH(bool, saveDialogCancelled);
        QFETCH(bool, clears);
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        form.editor->SetSelText(QStringLiteral("rozepsáno"));
        dialogs->answerConfirm(answer);
        if (answer == ConfirmAnswer::Yes) {
            if (saveDialogCancelled) dialogs->cancelFileDialog();
            else dialogs->answerSave(folder.file(QStringLiteral("n.qlx")), 1);
        }
        form.Nov1Click();
        QVERIFY(dialogs->unexpected().isEmpty());
        // A cleared editor is empty and unmodified, while a kept one stays modified.
        QCOMPARE(form.editor->Text().isEmpty(), clears);
        QCOMPARE(form.editor->Modified(), !clears);
        if (clears) {
            // After New the caption is "Quillex - " with nothing after it and no path.
            QCOMPARE(form.windowTitle(), QStringLiteral("Quillex - "));
            QVERIFY(DocumentPath.isEmpty());
        }
        // Whatever the answer, New leaves plain-text mode off.
        QVERIFY(!form.editor->PlainText());
    }
};

QX_REGISTER_TEST(FileCommandsTest)
#include "tst_filecommands.moc"
