// A big document read on in the background: while it reads, what arrived can be scrolled, selected
// and copied; commands that need the whole document wait for it; a cancel leaves the previous
// document; afterwards the text, the lines, the counts and the saved bytes are those of a
// synchronous load.
#include "app/ed.h"
#include "app/wordcount.h"

#include "documents/QxRichEditStrings.h"
#include "editing/QxRichEdit.h"
#include "platform/richedit/engine.h"
#include "tests/support/files.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using platform::ConfirmAnswer;
using qxtest::readFile;
using qxtest::writeFile;

namespace {

// A formatted document of a few megabytes: bold and larger headings, justified paragraphs with
// Czech text, a bulleted list, a table row now and then, a paragraph long enough to wrap.
QByteArray bigRtf() {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}{\\f1\\froman\\fcharset238 "
                     "Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs20\n";
    for (int i = 0; i < 30000; ++i) {
        if (i % 50 == 0) rtf += "\\pard\\sb120\\b\\fs28 Kapitola " + QByteArray::number(i / 50 + 1) + "\\b0\\fs20\\par\n";
        if (i % 97 == 0)
            rtf += "\\trowd\\cellx2000\\cellx6000\\pard\\intbl " + QByteArray::number(i) + "\\cell \\'e8\\'ed slo \\'f8\\'e1dku\\cell\\row\n";
        if (i % 7 == 0) rtf += "{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent360{\\pntxtb\\'b7}}\\fi-360\\li720 ";
        rtf += "\\pard\\qj P\\'f8\\'edli\\'9a \\cf1 \\'9elu\\'9dou\\'e8k\\'fd\\cf0  k\\'f9\\'f2 \\i \\'fap\\'ecl\\i0  odstavec ";
        rtf += QByteArray::number(i);
        if (i % 13 == 0) rtf += QByteArray(" a dlouh\\'e9 pokra\\'e8ov\\'e1n\\'ed textu, kter\\'e9 se zalom\\'ed na dal\\'9a\\'ed \\'f8\\'e1dek").repeated(3);
        rtf += "\\par\n";
    }
    return rtf + "}";
}

const QByteArray& bigDocument() {
    static const QByteArray bytes = bigRtf();
    return bytes;
}

// The same file read synchronously in an editor of the main window's width.
struct Reference {
    TMainform form;
    explicit Reference(const QString& path) {
        form.FormCreate({});
        form.resize(800, 600);
        form.show();
        form.editor->Lines()->LoadFile(path);
        form.editor->SetModified(false);
    }
    richedit::Engine& engine() { return form.editor->HandleNeeded(); }
};

void waitForWholeDocument(richedit::Engine& engine) { QTRY_VERIFY_WITH_TIMEOUT(!engine.loading(), 120000); }

// Presses Cancel on the load's progress dialog the moment it shows.
class CancelProgressOnShow : public QObject {
public:
    CancelProgressOnShow() { qApp->installEventFilter(this); }
    ~CancelProgressOnShow() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("LoadProgress")) {
            ++shown;
            if (auto* button = watched->findChild<QPushButton*>()) button->click();
        }
        return false;
    }
};

// A document that takes a while to read: many times the big one's paragraphs.
QByteArray hugeRtf() {
    const QByteArray& big = bigDocument();
    const qsizetype bodyStart = big.indexOf("\\pard");
    const QByteArray body = big.mid(bodyStart, big.size() - 1 - bodyStart);
    return big.left(bodyStart) + body.repeated(8) + "}";
}

}  // namespace

class DocumentLoadingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { DocumentPath.clear(); }
    void cleanup() { DocumentPath.clear(); }

    // Named at start or opened with the open command: the beginning shows at once while the rest
    // reads on, with progress in the hint panel and «…» for the counts; what arrived can be scrolled,
    // selected and copied; the result equals a synchronous load in text, lines, counts and saved bytes.
    void readsOnAndEndsAsSynchronousLoad_data() {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("named at start") << true;
        QTest::newRow("open command") << false;
    }
    void readsOnAndEndsAsSynchronousLoad() {
        QFETCH(bool, atStart);
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QString path = writeFile(folder.file(QStringLiteral("velký.rtf")), bigDocument());
        Reference reference(path);

        TMainform form;
        if (atStart) {
            form.FormCreate({path});
        } else {
            form.FormCreate({});
            dialogs->answerOpen(path, 1);
            form.Otevt1Click();
        }
        form.resize(800, 600);
        form.show();
        richedit::Engine& engine = form.editor->HandleNeeded();
        QVERIFY(engine.loading());
        QCOMPARE(DocumentPath, path);
        QVERIFY(form.windowTitle().endsWith(path));
        QVERIFY(form.StatusPanels[0]->text().startsWith(QStringLiteral("Načítání…")));
        QCOMPARE(form.StatusPanels[3]->text(), QStringLiteral("Počet slov = …"));
        QVERIFY(!form.editor->Modified());

        // The part that arrived: a beginning of the whole, to scroll in, select and copy.
        const QString whole = reference.engine().windowText();
        const int arrived = engine.document()->characterCount() - 1;
        QVERIFY(arrived > 1000);
        QVERIFY(arrived < reference.engine().getTextLength());
        QCOMPARE(engine.getTextRange(0, arrived), reference.engine().getTextRange(0, arrived));
        engine.verticalScrollBar()->setValue(engine.verticalScrollBar()->value() + 300);
        engine.setSel(500, 900);
        engine.copy();
        const QString copied = QApplication::clipboard()->text();
        reference.engine().setSel(500, 900);
        reference.engine().copy();
        QCOMPARE(copied, QApplication::clipboard()->text());
        QVERIFY(!copied.isEmpty());
        QVERIFY(engine.loading());  // none of this waited

        waitForWholeDocument(engine);
        QCOMPARE(engine.exGetSel().cpMin, 500);  // the selection stays where it was
        QCOMPARE(engine.windowText(), whole);
        QCOMPARE(engine.getLineCount(), reference.engine().getLineCount());
        for (int line : {0, 1, 777, reference.engine().getLineCount() / 2, reference.engine().getLineCount() - 1}) {
            QCOMPARE(engine.getLine(line, 4096), reference.engine().getLine(line, 4096));
            QCOMPARE(engine.lineIndex(line), reference.engine().lineIndex(line));
        }
        QCOMPARE(form.StatusPanels[0]->text(), QString());
        QCOMPARE(form.StatusPanels[2]->text(),
                 QStringLiteral("Celkem zn.=%1").arg(reference.engine().getTextLength(richedit::TextLengthMode::CrLf)));
        QCOMPARE(form.StatusPanels[3]->text(), QStringLiteral("Počet slov = %1").arg(CountWords(*reference.form.editor->Lines())));
        QVERIFY(!form.editor->Modified());

        const QString mine = folder.file(QStringLiteral("můj.rtf"));
        const QString theirs = folder.file(QStringLiteral("jejich.rtf"));
        form.editor->Lines()->SaveFile(mine);
        reference.form.editor->Lines()->SaveFile(theirs);
        QCOMPARE(readFile(mine), readFile(theirs));
    }

    // A command that changes or needs the whole document, given while it reads, waits for it and
    // then acts on all of it: a typed character lands where the caret was, a save writes everything.
    void commandsWaitForTheWholeDocument_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("typed character") << "type";
        QTest::newRow("save") << "save";
        QTest::newRow("bold") << "bold";
    }
    void commandsWaitForTheWholeDocument() {
        QFETCH(QString, command);
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QString path = writeFile(folder.file(QStringLiteral("velký.rtf")), bigDocument());
        Reference reference(path);
        TMainform form;
        form.FormCreate({path});
        form.resize(800, 600);
        form.show();
        richedit::Engine& engine = form.editor->HandleNeeded();
        QVERIFY(engine.loading());
        engine.setSel(3, 3);
        engine.setFocus();

        if (command == QLatin1String("type")) {
            QTest::keyClick(engine.viewport(), Qt::Key_X);
            QVERIFY(!engine.loading());
            QString expected = reference.engine().windowText();
            expected.insert(3, u'x');
            QCOMPARE(engine.windowText(), expected);
            QVERIFY(form.editor->Modified());
        } else if (command == QLatin1String("save")) {
            const QString copy = folder.file(QStringLiteral("kopie.rtf"));
            form.editor->SetModified(true);
            QVERIFY(form.SaveDocument(copy));
            QVERIFY(!engine.loading());
            const QString theirs = folder.file(QStringLiteral("jejich.rtf"));
            reference.form.editor->Lines()->SaveFile(theirs);
            QCOMPARE(readFile(copy), readFile(theirs));
        } else {
            const int word = engine.getTextRange(0, 2000).indexOf(QStringLiteral("odstavec"));
            QVERIFY(word > 0);
            engine.setSel(word, word + 8);
            QVERIFY(!(engine.getCharFormat(richedit::SCF_SELECTION).dwEffects & richedit::CFE_BOLD));
            form.ToolButton35Click();
            QVERIFY(!engine.loading());
            QCOMPARE(engine.windowText(), reference.engine().windowText());
            engine.setSel(word, word + 8);
            QVERIFY(engine.getCharFormat(richedit::SCF_SELECTION).dwEffects & richedit::CFE_BOLD);
            QVERIFY(engine.canUndo());
        }
        form.editor->SetModified(false);
    }

    // Cancelling the wait puts the previous document back as it was, with its name, and the command
    // that waited does nothing: no file is written.
    void cancelLeavesThePreviousDocument() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QByteArray huge = hugeRtf();
        const QString big = writeFile(folder.file(QStringLiteral("velký.rtf")), huge);
        const QString letter = writeFile(folder.file(QStringLiteral("dopis.rtf")), "{\\rtf1\\ansi Dobr\\'fd den\\par}");
        TMainform form;
        form.FormCreate({letter});
        form.resize(800, 600);
        form.show();
        const QString caption = form.windowTitle();
        richedit::Engine& engine = form.editor->HandleNeeded();
        const QString letterText = engine.windowText();
        engine.setSel(3, 5);

        dialogs->answerOpen(big, 1);
        form.Otevt1Click();
        QVERIFY(engine.loading());
        QCOMPARE(DocumentPath, big);
        CancelProgressOnShow cancel;
        form.uloit1Click();
        QVERIFY(cancel.shown > 0);

        QVERIFY(!engine.loading());
        QCOMPARE(engine.windowText(), letterText);
        QCOMPARE(engine.exGetSel().cpMin, 3);
        QCOMPARE(engine.exGetSel().cpMax, 5);
        QCOMPARE(DocumentPath, letter);
        QCOMPARE(form.windowTitle(), caption);
        QVERIFY(!form.editor->Modified());
        QCOMPARE(readFile(big), huge);
        QCOMPARE(readFile(letter), QByteArray("{\\rtf1\\ansi Dobr\\'fd den\\par}"));
        QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("Celkem zn.=%1").arg(engine.getTextLength(richedit::TextLengthMode::CrLf)));
    }

    // Opening another file while one reads replaces it; closing the window while one reads ends the
    // reading with it.
    void anotherOpenOrClosingWhileReading() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        const QString big = writeFile(folder.file(QStringLiteral("velký.rtf")), bigDocument());
        const QString letter = writeFile(folder.file(QStringLiteral("dopis.rtf")), "{\\rtf1\\ansi Ahoj\\par}");
        auto form = std::make_unique<TMainform>();
        form->FormCreate({big});
        form->show();
        richedit::Engine& engine = form->editor->HandleNeeded();
        QVERIFY(engine.loading());
        dialogs->answerOpen(letter, 1);
        form->Otevt1Click();
        QVERIFY(!engine.loading());
        QCOMPARE(engine.windowText(), QStringLiteral("Ahoj"));
        QCOMPARE(DocumentPath, letter);

        dialogs->answerOpen(big, 1);
        form->Otevt1Click();
        QVERIFY(engine.loading());
        QVERIFY(form->close());  // unmodified: no question
        form.reset();
    }
};

QX_REGISTER_TEST(DocumentLoadingTest)
#include "tst_documentloading.moc"
