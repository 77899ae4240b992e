// What the pages hold, printed from the main window and from the print preview on the PDF printer:
// the text inside the document's margins, each line once, list labels at text size, page breaks,
// the preview's pages equal to the main window's, and copies in the order chosen.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/printer/printer.h"
#include "platform/richedit/engine.h"
#include "printing/MainFrm.h"
#include "printing/QxPrvwDoc.h"
#include "tests/printing/pagedocument.h"
#include "tests/printing/pdfcheck.h"
#include "tests/support/files.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTest>

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

enum class Entry { MainWindow, PrintDialog, Preview };

}  // namespace

Q_DECLARE_METATYPE(Entry)

class PageLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init() { platform::printer().InstallPrinterList(QStringList(), true); }

    void printedInsideMargins_data() {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QByteArray>("pageWords");
        QTest::addColumn<int>("pageSetupMm");  // margins chosen in the page-setup dialog; 0: none
        QTest::addColumn<QList<double>>("margins");  // left, top, right, bottom, points
        const double mm25 = 25 * kPointsPerMm;
        const QByteArray own = "\\paperw11906\\paperh16838\\margl2268\\margr1134\\margt1701\\margb1418";
        const QList<double> ownMargins{113.4, 85.05, 56.7, 70.9};
        for (const Entry entry : {Entry::MainWindow, Entry::Preview}) {
            const char* name = entry == Entry::MainWindow ? "main window" : "preview";
            QTest::addRow("%s, default margins", name) << entry << QByteArray() << 0 << QList<double>{mm25, mm25, mm25, mm25};
            QTest::addRow("%s, the file's margins", name) << entry << own << 0 << ownMargins;
            const double mm10 = 10 * kPointsPerMm;
            QTest::addRow("%s, 10 mm from page setup", name) << entry << QByteArray() << 10 << QList<double>{mm10, mm10, mm10, mm10};
        }
    }
    void printedInsideMargins() {
        QFETCH(Entry, entry);
        QFETCH(QByteArray, pageWords);
        QFETCH(int, pageSetupMm);
        QFETCH(QList<double>, margins);
        Fixture f;
        const pagedocument::Document document = pagedocument::build(30, pageWords);
        f.open(document);
        if (pageSetupMm > 0) {
            f.dialogs->answerPageSetup([pageSetupMm](platform::PageSetupState& s) {
                const int value = s.units == platform::MeasureUnits::HundredthsOfMillimetre ? pageSetupMm * 100
                                                                                          : qRound(pageSetupMm * 1000 / 25.4);
                s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = value;
            });
            f.form.vzhledstrnky1Click();
            QVERIFY(f.form.editor->Modified());
        }
        f.print(entry);
        QVERIFY(pdfcheck::pageCount(f.pdf) >= 3);
        QCOMPARE(pagedocument::check(f.pdf, document, margins[0], margins[1], margins[2], margins[3]), QString());
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // The document's paper and orientation reach the printer on every path, with no page setup
    // opened; the text stays inside the margins of that sheet.
    void printedOnDocumentsPaper_data() {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QByteArray>("pageWords");
        QTest::addColumn<QSize>("points");
        const struct {
            const char* name;
            QByteArray words;
            QSize points;
        } papers[] = {
            {"A4 portrait by default", {}, {595, 842}},
            {"Letter", "\\paperw12240\\paperh15840", {612, 792}},
            {"A4 landscape", "\\paperw16838\\paperh11906\\landscape", {842, 595}},
            {"A4 turned by \\landscape alone", "\\landscape", {842, 595}},
            {"A5", "\\paperw8391\\paperh11906", {420, 595}},
        };
        for (const Entry entry : {Entry::MainWindow, Entry::PrintDialog, Entry::Preview}) {
            const char* path = entry == Entry::MainWindow ? "Tisk" : entry == Entry::PrintDialog ? "print dialog" : "preview";
            for (const auto& paper : papers) QTest::addRow("%s, %s", path, paper.name) << entry << paper.words << paper.points;
        }
    }
    void printedOnDocumentsPaper() {
        QFETCH(Entry, entry);
        QFETCH(QByteArray, pageWords);
        QFETCH(QSize, points);
        Fixture f;
        // A paper of the printer's own that differs from every document's: the document's must win.
        platform::PrinterSetup setup = platform::printer().Setup();
        setup.pageSize = QPageSize(QPageSize::A3);
        platform::printer().ApplySetup(setup);
        const pagedocument::Document document = pagedocument::build(8, pageWords);
        f.open(document);
        f.print(entry);
        QList<QSizeF> sizes;
        pdfcheck::words(f.pdf, &sizes);
        QVERIFY(!sizes.isEmpty());
        for (const QSizeF& size : sizes) QCOMPARE(size.toSize(), points);
        const double mm25 = 25 * kPointsPerMm;
        QCOMPARE(pagedocument::check(f.pdf, document, mm25, mm25, mm25, mm25), QString());
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // What the user picks in the print dialog is printed, on that paper and laid out for it; the next
    // print starts from the document's paper again.
    void printDialogPaperIsForItsJob_data() {
        QTest::addColumn<Entry>("entry");
        QTest::newRow("main window") << Entry::PrintDialog;
        QTest::newRow("preview") << Entry::Preview;
    }
    void printDialogPaperIsForItsJob() {
        QFETCH(Entry, entry);
        Fixture f;
        const pagedocument::Document document = pagedocument::build(8, "\\paperw12240\\paperh15840");
        f.open(document);
        QSize shown;
        f.print(entry, [&shown](platform::PrintDialogState& s) {
            shown = s.printer.pageSize.sizePoints();
            s.printer.pageSize = QPageSize(QPageSize::A5);
            s.printer.orientation = QPageLayout::Landscape;
        });
        QCOMPARE(shown, QSize(612, 792));  // the dialog offers the document's paper
        QList<QSizeF> sizes;
        pdfcheck::words(f.pdf, &sizes);
        QVERIFY(!sizes.isEmpty());
        for (const QSizeF& size : sizes) QCOMPARE(size.toSize(), QSize(595, 420));
        const double mm25 = 25 * kPointsPerMm;
        QCOMPARE(pagedocument::check(f.pdf, document, mm25, mm25, mm25, mm25), QString());
        f.print(Entry::MainWindow);
        QCOMPARE(pdfcheck::pageSize(f.pdf).toSize(), QSize(612, 792));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    void pageBreaksStartPages_data() {
        QTest::addColumn<Entry>("entry");
        QTest::newRow("main window") << Entry::MainWindow;
        QTest::newRow("preview") << Entry::Preview;
    }
    void pageBreaksStartPages() {
        QFETCH(Entry, entry);
        Fixture f;
        // Two breaks: before the second paragraph and before the fourth (the third is a list item).
        const pagedocument::Document document = pagedocument::build(4, {}, {1, 3});
        f.open(document);
        f.print(entry);
        QCOMPARE(pdfcheck::pageCount(f.pdf), 3);
        QCOMPARE(pdfcheck::pageStarts(f.pdf), QStringList({pagedocument::token(1), pagedocument::token(41), pagedocument::token(121)}));
        // Typing keeps the breaks; a break in the middle of a long document does not move.
        QTest::keyClicks(f.form.editor->EngineWindow()->viewport(), QStringLiteral("abc"));
        QTest::keyClick(f.form.editor->EngineWindow()->viewport(), Qt::Key_Return);
        f.print(entry);
        QCOMPARE(pdfcheck::pageCount(f.pdf), 3);
    }

    // The editor marks a page break with a dotted line above its paragraph, and gives it no room:
    // the paragraph stands where it stands without the break.
    void editorShowsBreaksAsDottedLine() {
        Fixture f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        richedit::Engine& engine = f.form.editor->HandleNeeded();
        const auto secondTop = [&] { return engine.posFromChar(int(engine.getTextRange(0, engine.getTextLength()).indexOf(pagedocument::token(41)))).y(); };
        // The most ink-paper changes along any pixel row just above the paragraph, over the text's left half.
        const auto dottedAbove = [&](int top) {
            const QImage shot = engine.viewport()->grab().toImage();
            int most = 0;
            for (int y = std::max(0, top - 12); y <= top + 1 && y < shot.height(); ++y) {
                int changes = 0;
                for (int x = 10; x + 1 < shot.width() / 2; ++x)
                    changes += (qGray(shot.pixel(x, y)) < 160) != (qGray(shot.pixel(x + 1, y)) < 160);
                most = std::max(most, changes);
            }
            return most;
        };
        f.open(pagedocument::build(2));
        const int plain = secondTop();
        QVERIFY(dottedAbove(plain) < 10);
        f.open(pagedocument::build(2, {}, {1}));
        QCOMPARE(secondTop(), plain);
        QVERIFY2(dottedAbove(plain) > 40, qPrintable(QString::number(dottedAbove(plain))));
    }

    // One drawing path: the preview prints every word where the main window prints it, whether its
    // pages are drawn when printed or were recorded up front (as they are when a handler of the
    // preview control draws on them too).
    void previewPrintsWhatMainWindowPrints() {
        Fixture f;
        const pagedocument::Document document = pagedocument::build(12);
        f.open(document);
        f.print(Entry::MainWindow);
        const QList<pdfcheck::Word> main = pdfcheck::words(f.pdf);
        const int pages = pdfcheck::pageCount(f.pdf);
        QVERIFY(pages >= 2);
        f.print(Entry::Preview);
        const QString drawn = samePlaces(pdfcheck::words(f.pdf), main);
        QVERIFY2(drawn.isEmpty(), qPrintable(drawn));
        int handled = 0;
        f.print(Entry::Preview, {}, [&handled](QObject*, int, QPainter*, QRect, QRect, bool&) { ++handled; });
        QCOMPARE(handled, pages);
        const QString recorded = samePlaces(pdfcheck::words(f.pdf), main);
        QVERIFY2(recorded.isEmpty(), qPrintable(recorded));
    }

    // Pages previewed on the Screen reference (no device, 300 dpi) print at their real size and place
    // on the printer, as the Printer reference's do.
    void screenReferencePrintsAtRealSize() {
        Fixture f;
        f.open(pagedocument::build(3));
        f.print(Entry::Preview);
        const QList<pdfcheck::Word> printer = pdfcheck::words(f.pdf);
        QCOMPARE(pdfcheck::pageCount(f.pdf), 1);
        TfrmMain preview(f.form.editor, &f.form);
        preview.FormCreate();
        preview.cbPreview->setCurrentIndex(0);
        emit preview.cbPreview->activated(0);
        QCOMPARE(preview.pd->DeviceInfo().LogPixelsX(), 300u);
        QFile::remove(f.pdf);
        f.dialogs->answerPrint();
        f.dialogs->answerSave(f.pdf, 1);
        preview.Print1Click();
        const QList<pdfcheck::Word> screen = pdfcheck::words(f.pdf);
        QCOMPARE(screen.size(), printer.size());
        for (qsizetype i = 0; i < printer.size(); ++i) {
            QCOMPARE(screen[i].text, printer[i].text);
            QVERIFY2((screen[i].box.topLeft() - printer[i].box.topLeft()).manhattanLength() < 1.5 &&
                         std::abs(screen[i].box.width() - printer[i].box.width()) < 0.5,
                     qPrintable(printer[i].text));
        }
    }

    void copiesInOrder_data() {
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QList<int>>("starts");  // the paragraph each page starts with
        QTest::newRow("collated") << true << QList<int>{0, 1, 0, 1};
        QTest::newRow("not collated") << false << QList<int>{0, 0, 1, 1};
    }
    void copiesInOrder() {
        QFETCH(bool, collate);
        QFETCH(QList<int>, starts);
        Fixture f;
        f.open(pagedocument::build(2, {}, {1}));
        f.dialogs->answerPrint([collate](platform::PrintDialogState& s) {
            s.copies = 2;
            s.collate = collate;
        });
        f.dialogs->answerSave(f.pdf, 1);
        f.form.isk1Click();
        QStringList expected;
        for (const int paragraph : starts) expected << pagedocument::token(paragraph * 40 + 1);
        QCOMPARE(pdfcheck::pageStarts(f.pdf), expected);
    }

    // A file named in the print dialog gets the job; no save dialog asks again.
    void printToFileTakesTheDialogsFile() {
        Fixture f;
        f.open(pagedocument::build(1));
        const QString named = f.folder.file(QStringLiteral("pojmenovany.pdf"));
        f.dialogs->answerPrint([named](platform::PrintDialogState& s) {
            s.printToFile = true;
            s.outputFile = named;
        });
        f.form.isk1Click();
        QCOMPARE(pdfcheck::pageCount(named), 1);
        QVERIFY(f.dialogs->unexpected().isEmpty());
        // The next job without a name asks as before.
        f.dialogs->answerSave(f.pdf, 1);
        f.form.tiskClick();
        QCOMPARE(pdfcheck::pageCount(f.pdf), 1);
    }

private:
    // What differs between two prints' words (empty: nothing): their text, page or place.
    static QString samePlaces(const QList<pdfcheck::Word>& words, const QList<pdfcheck::Word>& expected) {
        if (words.size() != expected.size()) return QStringLiteral("%1 words, %2 due").arg(words.size()).arg(expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const pdfcheck::Word &w = words[i], &e = expected[i];
            if (w.text != e.text || w.page != e.page || std::abs(w.box.left() - e.box.left()) >= 0.5 ||
                std::abs(w.box.top() - e.box.top()) >= 0.5 || std::abs(w.box.right() - e.box.right()) >= 0.5)
                return QStringLiteral("%1 on page %2 at %3,%4 where %5 on page %6 at %7,%8 was due")
                    .arg(w.text).arg(w.page).arg(w.box.left()).arg(w.box.top()).arg(e.text).arg(e.page).arg(e.box.left()).arg(e.box.top());
        }
        return {};
    }

    struct Fixture {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        QString pdf = folder.file(QStringLiteral("strany.pdf"));
        Fixture() { form.FormCreate({}); }

        void open(const pagedocument::Document& document) {
            const QString path = qxtest::writeFile(folder.file(QStringLiteral("strany.rtf")), document.rtf);
            form.editor->Lines()->LoadFile(path);
        }
        // Prints by `entry` to the PDF printer; `choose` answers the print dialog where there is one.
        // `onAddPage` goes to the preview control before the preview paginates.
        void print(Entry entry, std::function<void(platform::PrintDialogState&)> choose = {}, TQxDrawPageEvent onAddPage = {}) {
            QFile::remove(pdf);
            if (entry == Entry::MainWindow) {
                dialogs->answerSave(pdf, 1);
                form.tiskClick();
                return;
            }
            if (entry == Entry::PrintDialog) {
                dialogs->answerPrint(choose);
                dialogs->answerSave(pdf, 1);
                form.isk1Click();
                return;
            }
            TfrmMain preview(form.editor, &form);
            preview.pd->OnAddPage = onAddPage;
            preview.FormCreate();
            dialogs->answerPrint(choose);
            dialogs->answerSave(pdf, 1);
            preview.Print1Click();
        }
    };
};

QX_REGISTER_TEST(PageLayoutTest)
#include "tst_pagelayout.moc"
