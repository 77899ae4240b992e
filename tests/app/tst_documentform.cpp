// A document keeps the form it came in (rich text, or plain text with its encoding, signature and
// line breaks) through every way of opening and saving it, and no path loses typed text or clears
// "Změněno" without saving.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "editing/QxTextAttributes.h"
#include "tests/support/files.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

using platform::ConfirmAnswer;
using qxtest::readFile;
using qxtest::writeFile;

namespace {

const QByteArray kLetter = "{\\rtf1\\ansi\\ansicpg1250 {\\b Tu\\'e8n\\'fd}\\b0  dopis\\par}";
const QString kSaveChanges = QStringLiteral("confirm: Uložit změny?");

enum class Enc { Utf8, Utf8Bom, Utf16LE, Utf16BE, Cp1250 };

// Bytes of `text` (with '\n' breaks) as a file of the given encoding and break style holds it. The
// Windows-1250 case knows only the letters these tests use.
QByteArray fileBytes(QString text, Enc enc, const QString& lineBreak) {
    text.replace(QStringLiteral("\n"), lineBreak);
    switch (enc) {
    case Enc::Utf8: return text.toUtf8();
    case Enc::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Enc::Utf16LE:
    case Enc::Utf16BE: {
        QByteArray out(enc == Enc::Utf16LE ? "\xFF\xFE" : "\xFE\xFF", 2);
        for (const QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out.append(enc == Enc::Utf16LE ? lo : hi).append(enc == Enc::Utf16LE ? hi : lo);
        }
        return out;
    }
    case Enc::Cp1250: {
        const QString czech = QStringLiteral("říšžťčýůňě");
        const char cp[] = "\xF8\xED\x9A\x9E\x9D\xE8\xFD\xF9\xF2\xEC";
        QByteArray out;
        for (const QChar c : text) {
            const qsizetype i = czech.indexOf(c);
            out.append(i >= 0 ? cp[i] : char(c.unicode()));
        }
        return out;
    }
    }
    return {};
}

QWidget* keyTarget(TQxRichEdit* editor) {
    QWidget* target = editor->EngineWindow();
    while (target->focusProxy()) target = target->focusProxy();
    return target;
}

// Types at the caret, as the user does.
void type(TMainform& form, const QString& text) {
    for (const QChar c : text) {
        // The key events of a keyboard layout with these letters: no key code, only the text.
        QTest::sendKeyEvent(QTest::Press, keyTarget(form.editor), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, keyTarget(form.editor), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void typeAtEnd(TMainform& form, const QString& text) {
    QTest::keyClick(keyTarget(form.editor), Qt::Key_End, Qt::ControlModifier);
    type(form, text);
}

bool firstCharacterBold(TQxRichEdit& editor) {
    editor.SetSelStart(0);
    editor.SetSelLength(1);
    const bool bold = editor.SelAttributes().Style().testFlag(TFontStyle::Bold);
    editor.SetSelStart(0);
    return bold;
}

platform::ColorValue colorAt(TQxRichEdit& editor, int position) {
    editor.SetSelStart(position);
    editor.SetSelLength(1);
    const platform::ColorValue color = editor.SelAttributes().Color();
    editor.SetSelStart(0);
    return color;
}

}  // namespace

class DocumentFormTest : public QObject {
    Q_OBJECT

private slots:
    void init() { DocumentPath.clear(); }

    // Opened and saved with nothing typed, a plain-text file comes back byte for byte; typed text
    // goes in the same encoding and line breaks.
    void plainTextKeepsEncodingAndLineBreaks_data() {
        QTest::addColumn<Enc>("enc");
        QTest::addColumn<QString>("lineBreak");
        const QList<std::pair<const char*, Enc>> encodings = {{"utf-8", Enc::Utf8},
                                                              {"utf-8 signature", Enc::Utf8Bom},
                                                              {"utf-16 le", Enc::Utf16LE},
                                                              {"utf-16 be", Enc::Utf16BE},
                                                              {"windows-1250", Enc::Cp1250}};
        for (const auto& [name, enc] : encodings) {
            QTest::addRow("%s, lf", name) << enc << QStringLiteral("\n");
            QTest::addRow("%s, crlf", name) << enc << QStringLiteral("\r\n");
        }
    }
    void plainTextKeepsEncodingAndLineBreaks() {
        QFETCH(Enc, enc);
        QFETCH(QString, lineBreak);
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QString text = QStringLiteral("Příliš žluťoučký\nkůň\n");
        const QByteArray original = fileBytes(text, enc, lineBreak);
        const QString path = writeFile(folder.file(QStringLiteral("poznámky.txt")), original);
        TMainform form;
        form.FormCreate({path});
        form.uloit1Click();
        QCOMPARE(readFile(path), original);

        typeAtEnd(form, QStringLiteral("ě"));
        form.ulozitClick();
        QCOMPARE(readFile(path), fileBytes(text + QStringLiteral("ě"), enc, lineBreak));
        QVERIFY(!form.editor->Modified());
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // However a plain-text document arrives and however it is saved, the file stays plain text in its
    // own form; a letter opened after it is formatted and saved as RTF.
    void everyPathWritesTheDocumentsOwnForm_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("openType");  // 0: named on the command line
        QTest::addColumn<QString>("saveBy");
        QTest::newRow("txt, type 5, toolbar") << "a.txt" << 5 << "toolbar";
        QTest::newRow("pas, type 2, menu") << "t.pas" << 2 << "menu";
        QTest::newRow("html, type 4, autosave") << "page.html" << 4 << "autosave";
        QTest::newRow("md, all files, close prompt") << "notes.md" << 6 << "close";
        QTest::newRow("html, command line, menu") << "page.html" << 0 << "menu";
        QTest::newRow("md, command line, new prompt") << "notes.md" << 0 << "new";
    }
    void everyPathWritesTheDocumentsOwnForm() {
        QFETCH(QString, name);
        QFETCH(int, openType);
        QFETCH(QString, saveBy);
        qxtest::ProgramFolder folder(qxtest::WithLibraries::Yes);
        qxtest::ScopedDialogs dialogs;
        const QString path = writeFile(folder.file(name), "<p>řádek</p>\n");
        const QString letter = writeFile(folder.file(QStringLiteral("dopis.rtf")), kLetter);
        TMainform form;
        form.FormCreate(openType == 0 ? QStringList{path} : QStringList{});
        if (openType != 0) {
            dialogs->answerOpen(path, openType);
            form.Otevt1Click();
        }
        typeAtEnd(form, QStringLiteral("x"));
        if (saveBy == "toolbar") form.ulozitClick();
        else if (saveBy == "menu") form.uloit1Click();
        else if (saveBy == "autosave") form.Timer2Timer();
        else if (saveBy == "close") {
            dialogs->answerConfirm(ConfirmAnswer::Yes);
            QVERIFY(form.close());
        } else if (saveBy == "new") {
            dialogs->answerConfirm(ConfirmAnswer::Yes);
            form.Nov1Click();
        }
        QCOMPARE(readFile(path), QByteArray("<p>řádek</p>\nx"));
        QVERIFY(dialogs->unexpected().isEmpty());

        // A letter opened next shows formatted, and its own save writes RTF with the formatting.
        dialogs->answerOpen(letter, 1);
        form.Otevt1Click();
        QVERIFY(firstCharacterBold(*form.editor));
        typeAtEnd(form, QStringLiteral("y"));
        form.ulozitClick();
        form.Timer2Timer();
        QVERIFY(readFile(letter).startsWith("{\\rtf"));
        QVERIFY(firstCharacterBold(*form.editor));
        QVERIFY(readFile(letter).contains("\\b "));
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // A new document is rich text; saved as plain text it takes this platform's conventions, and a
    // formatted type makes it rich again.
    void newDocumentSavedAsPlainText() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        type(form, QStringLiteral("řádek"));
        QTest::keyClick(keyTarget(form.editor), Qt::Key_Return);
        type(form, QStringLiteral("další"));
        const QString text = folder.file(QStringLiteral("nový.txt"));
        dialogs->answerSave(text, 6);
        form.ulozitClick();
        QCOMPARE(readFile(text), QStringLiteral("řádek\ndalší").toUtf8());
        const QString rich = folder.file(QStringLiteral("nový.qlx"));
        dialogs->answerSave(rich, 1);
        form.Uloitjako1Click();
        QVERIFY(readFile(rich).startsWith("{\\rtf"));
        form.Timer2Timer();
        QVERIFY(readFile(rich).startsWith("{\\rtf"));
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // A save that fails reports the file and the reason, and keeps the typed text and "Změněno":
    // F10 then still asks.
    void failedSaveKeepsTheWork() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        QDir().mkpath(folder.file(QStringLiteral("složka")));
        const QString path = writeFile(folder.file(QStringLiteral("složka/a.txt")), "text\n");
        TMainform form;
        form.FormCreate({});
        dialogs->answerOpen(path, 5);
        form.Otevt1Click();
        typeAtEnd(form, QStringLiteral("nové"));
        QDir(folder.file(QStringLiteral("složka"))).removeRecursively();
        dialogs->expectErrorMessage();
        form.uloit1Click();
        QCOMPARE(dialogs->errorMessages(),
                 QStringList{QStringLiteral("Soubor „%1“ nelze uložit: Soubor nebo složka neexistuje.").arg(path)});
        QVERIFY(readFile(folder.file(QStringLiteral("error.log"))).contains("a.txt"));
        QVERIFY(form.editor->Modified());
        QCOMPARE(form.editor->Text(), QStringLiteral("text\r\nnové"));
        form.Timer1Timer();
        QCOMPARE(form.StatusPanels[4]->text(), QStringLiteral("Změněno"));

        dialogs->answerConfirm(ConfirmAnswer::Cancel);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(keyTarget(form.editor), Qt::Key_F10);
        QCOMPARE(dialogs->asked().last(), kSaveChanges);
        QVERIFY(form.editor->Modified());

        // A prompt whose save fails keeps the document and the window.
        dialogs->answerConfirm(ConfirmAnswer::Yes);
        dialogs->expectErrorMessage();
        QVERIFY(!form.close());
        QCOMPARE(form.editor->Text(), QStringLiteral("text\r\nnové"));
        QVERIFY(form.editor->Modified());
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // After a plain-text save the new command still asks before clearing typed text.
    void newAsksAfterAPlainTextSave() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QString path = writeFile(folder.file(QStringLiteral("a.txt")), "text\n");
        TMainform form;
        form.FormCreate({});
        dialogs->answerOpen(path, 5);
        form.Otevt1Click();
        typeAtEnd(form, QStringLiteral("další"));
        form.ulozitClick();
        QCOMPARE(readFile(path), QByteArray("text\ndalší"));
        type(form, QStringLiteral(" a"));  // saving left the caret where the user was typing
        dialogs->answerConfirm(ConfirmAnswer::Cancel);
        form.Nov1Click();
        QCOMPARE(dialogs->asked().last(), kSaveChanges);
        QCOMPARE(form.editor->Text(), QStringLiteral("text\r\ndalší a"));
        QVERIFY(form.editor->Modified());
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // A character Windows-1250 cannot hold: Yes saves the document as UTF-8, No saves nothing.
    void characterOutsideTheCodePage_data() {
        QTest::addColumn<ConfirmAnswer>("answer");
        QTest::newRow("yes: UTF-8") << ConfirmAnswer::Yes;
        QTest::newRow("no: not saved") << ConfirmAnswer::No;
    }
    void characterOutsideTheCodePage() {
        QFETCH(ConfirmAnswer, answer);
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QByteArray original = fileBytes(QStringLiteral("kůň\n"), Enc::Cp1250, QStringLiteral("\r\n"));
        const QString path = writeFile(folder.file(QStringLiteral("a.txt")), original);
        TMainform form;
        form.FormCreate({path});
        typeAtEnd(form, QStringLiteral("中"));
        dialogs->answerConfirm(answer);
        form.uloit1Click();
        QCOMPARE(dialogs->asked().size(), 1);
        QVERIFY(dialogs->asked().first().contains(QStringLiteral("UTF-8")));
        if (answer == ConfirmAnswer::Yes) {
            QCOMPARE(readFile(path), QStringLiteral("kůň\r\n中").toUtf8());
            QVERIFY(!form.editor->Modified());
            form.uloit1Click();  // UTF-8 is now the document's encoding: no second question
            QCOMPARE(dialogs->asked().size(), 1);
        } else {
            QCOMPARE(readFile(path), original);
            QVERIFY(form.editor->Modified());
        }
        QVERIFY(!readFile(path).contains('?'));
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // A failing autosave reports once, keeps trying, and reports again only after a save succeeded.
    void failingAutosaveReportsOnce() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QString dir = folder.file(QStringLiteral("složka"));
        QDir().mkpath(dir);
        const QString path = writeFile(dir + QStringLiteral("/a.txt"), "a\n");
        TMainform form;
        form.FormCreate({path});
        QDir(dir).removeRecursively();
        dialogs->expectErrorMessage();
        form.Timer2Timer();
        form.Timer2Timer();
        form.Timer2Timer();
        QCOMPARE(dialogs->errorMessages().size(), 1);

        QDir().mkpath(dir);
        form.Timer2Timer();  // the next tick writes again
        QCOMPARE(readFile(path), QByteArray("a\n"));
        QDir(dir).removeRecursively();
        dialogs->expectErrorMessage();
        form.Timer2Timer();
        form.Timer2Timer();
        QCOMPARE(dialogs->errorMessages().size(), 2);
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // An HTML page keeps its colouring after every kind of save.
    void htmlColouringAfterEverySave_data() {
        QTest::addColumn<QString>("saveBy");
        QTest::newRow("menu") << "menu";
        QTest::newRow("toolbar") << "toolbar";
        QTest::newRow("save as html") << "saveas";
        QTest::newRow("autosave") << "autosave";
    }
    void htmlColouringAfterEverySave() {
        QFETCH(QString, saveBy);
        qxtest::ProgramFolder folder(qxtest::WithLibraries::Yes);
        qxtest::ScopedDialogs dialogs;
        const QString path = writeFile(folder.file(QStringLiteral("page.html")), "<p>text</p>\n");
        TMainform form;
        form.FormCreate({});
        dialogs->answerOpen(path, 4);
        form.Otevt1Click();
        const platform::ColorValue tagColor = colorAt(*form.editor, 0);
        QVERIFY(tagColor != colorAt(*form.editor, 3));  // the tag is coloured, the text is not
        typeAtEnd(form, QStringLiteral("<b>"));
        if (saveBy == "menu") form.uloit1Click();
        else if (saveBy == "toolbar") form.ulozitClick();
        else if (saveBy == "autosave") form.Timer2Timer();
        else if (saveBy == "saveas") {
            dialogs->answerSave(folder.file(QStringLiteral("jiná.html")), 4);
            form.Uloitjako1Click();
        }
        QVERIFY(!form.editor->Modified());
        QCOMPARE(colorAt(*form.editor, 0), tagColor);
        QCOMPARE(colorAt(*form.editor, form.editor->Text().indexOf(QStringLiteral("<b>"))), tagColor);
        QVERIFY(dialogs->unexpected().isEmpty());
    }
};

QX_REGISTER_TEST(DocumentFormTest)
#include "tst_documentform.moc"
