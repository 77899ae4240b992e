// Page breaks live through what a user does to the text around them in the main window: Enter right
// after and right before a break, and copying a range that holds one and pasting it elsewhere. The
// saved file keeps every break, and its print starts a new page at each.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/printer/printer.h"
#include "platform/richedit/engine.h"
#include "printing/MainFrm.h"
#include "tests/printing/pagedocument.h"
#include "tests/printing/pdfcheck.h"
#include "tests/support/files.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTest>

namespace {

// The same breaks written as a paragraph's own \pagebb instead of a \page before it.
QByteArray asParagraphBreaks(QByteArray rtf) {
    return rtf.replace("\\page\r\n\\pard", "\\pard\\pagebb");
}

}  // namespace

class PageBreakEditingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { platform::printer().InstallPrinterList(QStringList(), true); }

    void enterBesideBreaks_data() {
        QTest::addColumn<bool>("paragraphBreaks");
        QTest::newRow("\\page") << false;
        QTest::newRow("\\pagebb") << true;
    }
    void enterBesideBreaks() {
        QFETCH(bool, paragraphBreaks);
        Fixture f;
        // Breaks before the second paragraph and before the fourth.
        QByteArray rtf = pagedocument::build(4, {}, {1, 3}).rtf;
        if (paragraphBreaks) rtf = asParagraphBreaks(rtf);
        QVERIFY(rtf.contains(paragraphBreaks ? "\\pagebb" : "\\page\r\n"));
        f.open(rtf);
        f.print();
        QCOMPARE(pdfcheck::pageStarts(f.pdf), QStringList({pagedocument::token(1), pagedocument::token(41), pagedocument::token(121)}));

        // Enter right after the first break (at the start of the page it begins) ...
        f.clickAt(f.find(pagedocument::token(41)));
        QTest::keyClick(f.keys(), Qt::Key_Return);
        // ... and right before the second (at the end of the paragraph before it), then a word there.
        f.clickAt(f.find(pagedocument::token(121)));
        QTest::keyClick(f.keys(), Qt::Key_Left);
        QTest::keyClick(f.keys(), Qt::Key_Return);
        QTest::keyClicks(f.keys(), QStringLiteral("konec"));
        QTest::keyClick(f.keys(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!f.form.editor->Modified());
        QCOMPARE(qxtest::readFile(f.path).count("\\pagebb"), 2);

        // The saved file prints with the breaks where they were: one more line on each page, no page more.
        f.reopen();
        f.print();
        QCOMPARE(pdfcheck::pageStarts(f.pdf), QStringList({pagedocument::token(1), pagedocument::token(41), pagedocument::token(121)}));
        QVERIFY(pdfcheck::pageText(f.pdf, 2).endsWith(QStringLiteral("konec")));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // A copied range that holds a break brings it along where it is pasted.
    void pastedRangeKeepsItsBreak() {
        Fixture f;
        f.open(pagedocument::build(2, {}, {1}).rtf);
        // From the last words of the first page into the second.
        f.clickAt(f.find(pagedocument::token(39)));
        const int length = f.find(pagedocument::token(43)) - f.find(pagedocument::token(39));
        for (int i = 0; i < length; ++i) QTest::keyClick(f.keys(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(f.keys(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(f.keys(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(f.keys(), Qt::Key_Return);
        QTest::keyClick(f.keys(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.form.editor->HandleNeeded().getTextRange(0, f.form.editor->HandleNeeded().getTextLength()).count(pagedocument::token(41)), 2);
        QTest::keyClick(f.keys(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(qxtest::readFile(f.path).count("\\pagebb"), 2);

        // Printed from the preview of the saved file: the pasted words after the break start a page.
        f.reopen();
        TfrmMain preview(f.form.editor, &f.form);
        preview.FormCreate();
        f.dialogs->answerPrint();
        f.dialogs->answerSave(f.pdf, 1);
        preview.Print1Click();
        QCOMPARE(pdfcheck::pageStarts(f.pdf), QStringList({pagedocument::token(1), pagedocument::token(41), pagedocument::token(41)}));
        QVERIFY(pdfcheck::pageText(f.pdf, 2).contains(pagedocument::token(80) + QStringLiteral(" ") + pagedocument::token(39)));
        QCOMPARE(pdfcheck::pageText(f.pdf, 3), pagedocument::token(41) + QStringLiteral(" ") + pagedocument::token(42));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

private:
    struct Fixture {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        QString path = folder.file(QStringLiteral("zlomy.rtf"));
        QString pdf = folder.file(QStringLiteral("zlomy.pdf"));

        Fixture() {
            form.FormCreate({});
            form.show();
            form.activateWindow();
            if (!QTest::qWaitForWindowActive(&form)) qWarning("the main window did not become active");
        }
        QWidget* keys() { return form.editor->EngineWindow()->viewport(); }
        // Opens `rtf` from a file with the open command, as rich text.
        void open(const QByteArray& rtf) {
            qxtest::writeFile(path, rtf);
            reopen();
        }
        void reopen() {
            dialogs->answerOpen(path, 1);
            form.Otevt1Click();
            form.editor->setFocus();
        }
        int find(const QString& word) {
            richedit::Engine& engine = form.editor->HandleNeeded();
            return int(engine.getTextRange(0, engine.getTextLength()).indexOf(word));
        }
        // A click just inside the character at `position`, which puts the caret before it.
        void clickAt(int position) {
            richedit::Engine& engine = form.editor->HandleNeeded();
            // Scrolled to with the scroll bar first, as a user would.
            QScrollBar* bar = engine.verticalScrollBar();
            bar->setValue(bar->value() + engine.posFromChar(position).y() - engine.viewport()->height() / 2);
            QTest::mouseClick(engine.viewport(), Qt::LeftButton, {}, engine.posFromChar(position) + QPoint(1, 4));
            QCOMPARE(engine.exGetSel().cpMin, position);
        }
        void print() {
            QFile::remove(pdf);
            dialogs->answerSave(pdf, 1);
            form.tiskClick();
        }
    };
};

QX_REGISTER_TEST(PageBreakEditingTest)
#include "tst_pagebreakediting.moc"
