// The main window's print commands on the PDF printer: what reaches the paper, the dialogs' values,
// page setup, and the messages without a printer.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/errors.h"
#include "platform/printer/printer.h"
#include "tests/printing/pdfcheck.h"
#include "tests/printing/printfixture.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QFile>
#include <QTest>
#include <QToolButton>

using platform::PrintRange;
using printfixture::fillLines;

// Each slot builds its own Fixture, so the main window, the scripted dialogs and the folder are
// fresh per test, while the printer object from platform::printer() is shared by all slots.
class MainPrintTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every slot: reinstalling the list resets what an earlier slot left on the shared
    // printer, such as the two copies printDialogPrintsWhatWasChosen sets; with false, as in
    // withoutPrinters, the commands report that no printer is installed instead.
    void init() { platform::printer().InstallPrinterList(QStringList(), true); }
    // Leaves the shared printer installed the same way after the last slot, for whatever runs
    // after this class.
    void cleanupTestCase() { platform::printer().InstallPrinterList(QStringList(), true); }

    // Even with no text a job makes exactly one blank page, and the PDF's title is the main
    // window's title.
    void emptyDocumentPrintsOneBlankPage() {
        Fixture f;
        f.dialogs->answerSave(f.pdf, 1);
        f.form.tiskClick();
        QVERIFY(f.dialogs->unexpected().isEmpty());
        QCOMPARE(pdfcheck::pageCount(f.pdf), 1);
        QCOMPARE(pdfcheck::pageText(f.pdf, 1), QString());
        QCOMPARE(pdfcheck::title(f.pdf), f.form.windowTitle());
    }

    // Rows give lines beyond one full page; with perPage 50 they print 50 lines (1 page), 51 lines
    // (2 pages) and, for -1, 100 lines (2 pages).
    void pageBoundary_data() {
        QTest::addColumn<int>("extraLines");
        QTest::addColumn<int>("pages");
        QTest::newRow("last line fills the page: no trailing page") << 0 << 1;
        QTest::newRow("one line more: a second page") << 1 << 2;
        QTest::newRow("two pages exactly") << -1 << 2;  // -1: twice a page
    }
    void pageBoundary() {
        QFETCH(int, extraLines);
        QFETCH(int, pages);
        Fixture f;
        // A page is measured on 200 lines first, so the layout has more text than one page holds;
        // the check below needs 200 to overflow a page.
        fillLines(*f.form.editor, 200);
        const int perPage = printfixture::linesPerPage(*f.form.editor);
        QVERIFY(perPage > 10 && perPage < 200);
        fillLines(*f.form.editor, extraLines < 0 ? 2 * perPage : perPage + extraLines);
        f.dialogs->answerSave(f.pdf, 1);
        f.form.tiskClick();
        QCOMPARE(pdfcheck::pageCount(f.pdf), pages);
        QVERIFY(pdfcheck::pageText(f.pdf, pages).size() > 0);
        // The second page must begin with line perPage + 1, padded as fillLines pads it: with
        // perPage 48 that is "L0049".
        if (pages == 2) QCOMPARE(pdfcheck::pageStarts(f.pdf).at(1), QStringLiteral("L%1").arg(perPage + 1, 4, 10, QChar('0')));
    }

    void landscapeAfterPageSetup() {
        Fixture f;
        fillLines(*f.form.editor, 200);
        const int portraitLines = printfixture::linesPerPage(*f.form.editor);
        f.dialogs->answerPageSetup([](platform::PageSetupState& s) { s.printer.orientation = QPageLayout::Landscape; });
        f.form.vzhledstrnky1Click();
        // A landscape sheet is shorter, so fewer lines fit on a page than in portrait.
        QVERIFY(printfixture::linesPerPage(*f.form.editor) < portraitLines);
        f.dialogs->answerSave(f.pdf, 1);
        f.form.tiskClick();
        const QSizeF size = pdfcheck::pageSize(f.pdf);
        QVERIFY2(size.width() > size.height(), qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        // value(1) gives an empty string when there is only one page, so a missing second page
        // fails the comparison instead of going out of range.
        QCOMPARE(pdfcheck::pageStarts(f.pdf).value(1), QStringLiteral("L%1").arg(printfixture::linesPerPage(*f.form.editor) + 1, 4, 10, QChar('0')));
    }

    // The dialog shows the document's margins; narrower ones put more lines on a page, and the
    // document remembers them.
    void pageSetupChangesTheDocumentsMargins() {
        Fixture f;
        fillLines(*f.form.editor, 200);
        // Cleared so that the check after the first dialog shows whether OK on unchanged values
        // marks the document.
        f.form.editor->SetModified(false);
        const int before = printfixture::linesPerPage(*f.form.editor);
        f.dialogs->answerPageSetup();
        f.form.vzhledstrnky1Click();
        const bool metric = f.dialogs->lastPageSetupShown().units == platform::MeasureUnits::HundredthsOfMillimetre;
        // The default margin is shown in the dialog's units: 2500 in metric, 980 otherwise.
        QCOMPARE(f.dialogs->lastPageSetupShown().marginLeft, metric ? 2500 : 980);
        QCOMPARE(f.dialogs->lastPageSetupShown().pageWidth, 21000);
        QCOMPARE(f.dialogs->lastPageSetupShown().pageHeight, 29700);
        QVERIFY(!f.form.editor->Modified());  // OK on unchanged values changes nothing
        // The new margin for all four sides in the units the dialog showed.
        const int tenMm = metric ? 1000 : 400;  // 10 mm, or 0.4 in
        f.dialogs->answerPageSetup([tenMm](platform::PageSetupState& s) {
            s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = tenMm;
        });
        // The toolbar button opens the same page-setup dialog, which takes the answer scripted
        // just above.
        f.form.ToolButton21->click();
        QVERIFY(f.form.editor->Modified());
        QVERIFY(printfixture::linesPerPage(*f.form.editor) > before);
        // The engine keeps margins in twips: 10 mm is 1000 * 1440 / 2540 ≈ 567, and 0.4 in is 0.4
        // * 1440 = 576.
        QCOMPARE(f.form.editor->HandleNeeded().pageSettings().marginLeft, metric ? 567 : 576);
        // Opened once more and cancelled, only to read back what the dialog now shows.
        f.dialogs->cancelPageSetup();
        f.form.vzhledstrnky1Click();
        QCOMPARE(f.dialogs->lastPageSetupShown().marginLeft, tenMm);
        QCOMPARE(f.dialogs->lastPageSetupShown().marginBottom, tenMm);
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // The dialog's choices are printed: pages, the selection, copies.
    void printDialogPrintsWhatWasChosen() {
        Fixture f;
        fillLines(*f.form.editor, 200);
        const int perPage = printfixture::linesPerPage(*f.form.editor);
        fillLines(*f.form.editor, 4 * perPage);
        f.dialogs->answerPrint([](platform::PrintDialogState& s) {
            s.range = PrintRange::PageNums;
            s.fromPage = 2;
            s.toPage = 3;
        });
        f.dialogs->answerSave(f.pdf, 1);
        // The menu command opens the print dialog, unlike tiskClick, which prints straight away.
        f.form.isk1Click();
        const platform::PrintDialogState& shown = f.dialogs->lastPrintShown();
        QCOMPARE(shown.copies, 1);
        // The first dialog of a session offers one copy, pages up to 100 and all pages.
        QCOMPARE(shown.maxPage, 100);
        QVERIFY(shown.printToFile && shown.allowPageNums && shown.allowSelection && shown.allowPrintToFile);
        QCOMPARE(shown.range, PrintRange::AllPages);
        // Pages 2 and 3 of four full pages begin with lines perPage + 1 and 2 * perPage + 1.
        QCOMPARE(pdfcheck::pageStarts(f.pdf), QStringList({QStringLiteral("L%1").arg(perPage + 1, 4, 10, QChar('0')),
                                                           QStringLiteral("L%1").arg(2 * perPage + 1, 4, 10, QChar('0'))}));

        // The selection alone, twice: the PDF printer makes the copies page by page.
        f.form.editor->SetSelStart(6);
        f.form.editor->SetSelLength(6);  // "Příliš"
        f.dialogs->answerPrint([](platform::PrintDialogState& s) {
            s.range = PrintRange::Selection;
            s.copies = 2;
        });
        const QString second = f.folder.file(QStringLiteral("selection.pdf"));
        f.dialogs->answerSave(second, 1);
        f.form.isk1Click();
        // The dialog now opens on the range the previous answer chose.
        QCOMPARE(f.dialogs->lastPrintShown().range, PrintRange::PageNums);  // the last choices come back
        QCOMPARE(pdfcheck::pageCount(second), 2);
        QCOMPARE(pdfcheck::pageText(second, 1), QStringLiteral("Příliš"));
        QCOMPARE(pdfcheck::pageText(second, 2), QStringLiteral("Příliš"));

        // The copy count stays with the printer: the toolbar prints two copies too.
        fillLines(*f.form.editor, 3);
        const QString third = f.folder.file(QStringLiteral("toolbar.pdf"));
        f.dialogs->answerSave(third, 1);
        f.form.tisk->click();
        QCOMPARE(pdfcheck::pageCount(third), 2);
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    void cancelledDialogsPrintNothing() {
        Fixture f;
        fillLines(*f.form.editor, 3);
        // Cancelling the print dialog ends that command; cancelling the save dialog ends the
        // direct print.
        f.dialogs->cancelPrint();
        f.form.isk1Click();
        f.dialogs->cancelFileDialog();  // the PDF printer's file name
        f.form.tiskClick();
        QVERIFY(!QFile::exists(f.pdf));
        QVERIFY(!platform::printer().Printing());
        // Both dialogs were asked, in order, and neither left a file or an open job.
        QCOMPARE(f.dialogs->asked(), QStringList({QStringLiteral("print"), QStringLiteral("save: ")}));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    void withoutPrinters() {
        Fixture f;
        // False leaves the printer list empty, so there is no printer at all.
        platform::printer().InstallPrinterList(QStringList(), false);
        const QString message = QStringLiteral("message: Nemáte nainstalovanou tiskárnu. Nainstalujte si ji prosím.");
        // Each print command shows the message and stops, so exactly two messages are recorded.
        f.dialogs->expectMessage();
        f.form.tiskClick();
        f.dialogs->expectMessage();
        f.form.isk1Click();
        QCOMPARE(f.dialogs->asked(), QStringList({message, message}));
        // Page setup makes no such check: the printer object's error reaches the caller.
        try {
            f.form.vzhledstrnky1Click();
            QFAIL("page setup without a printer must fail");
        } catch (const platform::EPrinter& error) {
            QCOMPARE(error.message(), QStringLiteral("There is no default printer currently selected"));
        }
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    void secondJobIsRefused() {
        Fixture f;
        platform::Printer& printer = platform::printer();
        // A job is opened on the printer directly, outside the main window's commands.
        printer.SetPdfOutputFile(f.pdf);
        printer.BeginDoc();
        QVERIFY(printer.Printing());
        // While a job is running, another BeginDoc and the editor's own print both throw.
        QVERIFY_THROWS_EXCEPTION(platform::EPrinter, printer.BeginDoc());
        QVERIFY_THROWS_EXCEPTION(platform::EPrinter, f.form.editor->PrintDocument(QStringLiteral("x")));
        printer.EndDoc();
        // The file name is cleared after EndDoc has written the one-page PDF.
        printer.SetPdfOutputFile(QString());
        QCOMPARE(pdfcheck::pageCount(f.pdf), 1);
    }

private:
    // Members are built in order: the folder first, because pdf is named inside it, and the
    // scripted dialogs before the main window, so the window is created with them in place.
    struct Fixture {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        QString pdf = folder.file(QStringLiteral("tisk.pdf"));
        Fixture() { form.FormCreate({}); }
    };
};

// Registers the class so the test registry runs these slots.
QX_REGISTER_TEST(MainPrintTest)
#include "tst_mainprint.moc"
