// The print-preview window on the PDF printer: the pages it builds, its status and hint texts, its
// print dialog, the printed pages against the main window's, and its geometry file.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/errors.h"
#include "platform/printer/printer.h"
#include "platform/profile/profilefile.h"
#include "platform/richedit/engine.h"
#include "printing/MainFrm.h"
#include "printing/QxPrvwDoc.h"
#include "tests/printing/pdfcheck.h"
#include "tests/printing/printfixture.h"
#include "tests/support/files.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QScrollBar>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QWheelEvent>

#include <unistd.h>

using printfixture::fillLines;

namespace {

QString pageLabel(int n) {
    // Line n as the filled editor numbers it, zero-padded to four digits: 7 gives L0007.
    return QStringLiteral("L%1").arg(n, 4, 10, QChar('0'));
}

}  // namespace

class PreviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from the same printer list; the fixture's Printers::None, like
    // openedWithoutPrinter, calls it with false to leave no printer.
    void init() { platform::printer().InstallPrinterList(QStringList(), true); }

    void threePages() {
        Fixture f(3);
        TQxPreviewControl& pd = *f.preview.pd;
        QCOMPARE(pd.PageCount(), 3);
        QCOMPARE(f.preview.StatusPanels[0]->text(), QStringLiteral("3 pages"));
        QCOMPARE(pd.Options().ScaleMode(), TQxPreviewScaleMode::smPageWidth);
        QCOMPARE(f.preview.cbScaleMode->currentText(), QStringLiteral("Page Width"));
        QCOMPARE(f.preview.cbPreview->currentText(), QStringLiteral("Printer"));
        // The PDF printer: 600 dpi, a sixth of an inch unprintable; the offsets grow to half an inch.
        QCOMPARE(pd.DeviceInfo().LogPixelsX(), 600u);
        // Half an inch at 600 dpi is 300 pixels.
        QCOMPARE(pd.DeviceInfo().OffsetLeft(), 300u);
        QCOMPARE(pd.DeviceInfo().OffsetBottom(), 300u);

        f.preview.Last1->trigger();  // Ctrl+End
        QCOMPARE(pd.TopRow(), 2);
        // Last puts the third sheet at the top: two rows of a sheet and its 8-pixel gap down.
        QCOMPARE(pd.VertPos(), 2 * (8 + pd.PagePixelHeight()));
        f.preview.Previous1->trigger();
        QCOMPARE(pd.TopRow(), 1);
        f.preview.First1->trigger();
        QCOMPARE(pd.TopRow(), 0);
        QCOMPARE(f.preview.Last1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_End));
        QCOMPARE(f.preview.Print1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(f.preview.Printer1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        QVERIFY(f.preview.pnlBottom->isHidden());

        QString hint;
        // A one-pixel scroll already makes row 1 the top one, so the hint says Page 2.
        pd.VertScroll(QAbstractSlider::SliderMove, 1);
        f.preview.PreviewScrollHint(0, hint);
        QCOMPARE(hint, QStringLiteral("Page 2"));

        // The Preview submenu: the window, then its controls.
        const QList<QAction*> entries = f.preview.mnuPreview->actions();
        QCOMPARE(entries.first()->text(), QStringLiteral("frmMain"));
        QVERIFY(std::any_of(entries.begin(), entries.end(), [](QAction* a) { return a->text() == QLatin1String("pd"); }));
        // Previewing a control replaces the three pages with one, and the status text follows.
        f.preview.Control1Click(f.preview.StatusBar1);
        QCOMPARE(pd.PageCount(), 1);
        QCOMPARE(f.preview.StatusPanels[0]->text(), QStringLiteral("1 pages"));
    }

    // What the preview prints is what the main window prints: the same pages, starting at the same text.
    void previewAndMainPrintAgree() {
        Fixture f(0);
        fillLines(*f.form.editor, 250);
        const QString direct = f.folder.file(QStringLiteral("direct.pdf"));
        // The first save dialog gets the direct file; tiskClick then prints from the main window.
        f.dialogs->answerSave(direct, 1);
        f.form.tiskClick();

        TfrmMain preview(f.form.editor, &f.form);
        preview.FormCreate();
        const QString previewed = f.folder.file(QStringLiteral("preview.pdf"));
        f.dialogs->answerPrint();
        f.dialogs->answerSave(previewed, 1);
        // The preview's Print asks through the print dialog, then saves to its own file.
        preview.Print1Click();
        const platform::PrintDialogState& shown = f.dialogs->lastPrintShown();
        // The dialog offers all pages, from 1 to the preview's page count, with page numbers
        // allowed.
        QCOMPARE(shown.range, platform::PrintRange::AllPages);
        QCOMPARE(shown.fromPage, 1);
        QCOMPARE(shown.toPage, preview.pd->PageCount());
        QVERIFY(shown.allowPageNums);

        const QStringList starts = pdfcheck::pageStarts(direct);
        QVERIFY(starts.size() > 2);
        // Both print the same number of pages, each starting at the same line.
        QCOMPARE(preview.pd->PageCount(), starts.size());
        QCOMPARE(pdfcheck::pageStarts(previewed), starts);
        QCOMPARE(pdfcheck::pageText(previewed, 2), pdfcheck::pageText(direct, 2));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    void printDialogChoices_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("page 2 only") << 2 << 2 << 1 << false << QList<int>{2};
        QTest::newRow("2 copies, not collated") << 1 << 3 << 2 << false << QList<int>{1, 1, 2, 2, 3, 3};
        QTest::newRow("2 copies, collated") << 2 << 3 << 2 << true << QList<int>{2, 3, 2, 3};
    }
    void printDialogChoices() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QList<int>, pages);
        Fixture f(3);
        QStringList firstLines;
        for (int page = 0; page < 3; ++page) firstLines << pageLabel(page * f.perPage + 1);
        // The dialog's answer picks a page range, copies and collation.
        f.dialogs->answerPrint([=](platform::PrintDialogState& s) {
            s.range = platform::PrintRange::PageNums;
            s.fromPage = from;
            s.toPage = to;
            s.copies = copies;
            s.collate = collate;
        });
        f.dialogs->answerSave(f.pdf, 1);
        f.preview.Print1Click();
        QStringList expected;
        // Dialog pages count from 1; each page's first line is the label of its first numbered
        // line.
        for (int page : pages) expected << firstLines.at(page - 1);
        QCOMPARE(pdfcheck::pageStarts(f.pdf), expected);
        QCOMPARE(platform::printer().Copies(), 1);  // the device does not multiply them again
    }

    void longDocumentPageFields() {
        Fixture f(0);
        TQxPreviewControl& pd = *f.preview.pd;
        // more stays true through index 119, so 120 pages are added.
        pd.OnAddPage = [](QObject*, int index, QPainter*, QRect, QRect, bool& more) { more = index < 119; };
        pd.Add();
        // The dialog is cancelled; only the values it was shown are checked.
        f.dialogs->cancelPrint();
        f.preview.Print1Click();
        QCOMPARE(f.dialogs->lastPrintShown().toPage, 120);
        // The dialog's page fields reach 120, the last page.
        QVERIFY(f.dialogs->lastPrintShown().maxPage >= 120);
    }

    // Nothing to print: the preview says so, and no print dialog opens.
    void emptyDocument() {
        Fixture f(0);
        QCOMPARE(f.preview.pd->PageCount(), 0);
        QCOMPARE(f.preview.StatusPanels[0]->text(), QStringLiteral("0 pages"));
        // The message is expected before Print1Click, which shows it instead of the print dialog.
        f.dialogs->expectMessage();
        f.preview.Print1Click();
        QCOMPARE(f.dialogs->messages(), QStringList{QStringLiteral("Není co tisknout.")});
        QVERIFY(!QFile::exists(f.pdf));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    void withoutPrinter() {
        Fixture f(2, Printers::None);
        // Without a printer FormCreate throws, and the fixture keeps the error's message.
        QCOMPARE(f.createError, QStringLiteral("There is no default printer currently selected"));
        QCOMPARE(f.preview.pd->PageCount(), 0);
        QCOMPARE(f.preview.StatusPanels[0]->text(), QStringLiteral("0 pages"));
        // The device keeps the default 2480-pixel width.
        QCOMPARE(f.preview.pd->DeviceInfo().PhysicalWidth(), 2480u);
        QVERIFY_THROWS_EXCEPTION(platform::EPrinter, f.preview.Print1Click());
        // Both the print command and the printer setup throw the printer error.
        QVERIFY_THROWS_EXCEPTION(platform::EPrinter, f.preview.Printer1Click());
    }

    void printerSetupRebuildsPages() {
        Fixture f(3);
        const int portraitPages = f.preview.pd->PageCount();
        // Landscape gives shorter pages, so the same text takes more of them.
        f.dialogs->answerPrinterSetup([](platform::PrinterSetup& s) { s.orientation = QPageLayout::Landscape; });
        f.preview.Printer1Click();
        QVERIFY(f.preview.pd->PageCount() > portraitPages);
        QVERIFY(f.preview.pd->DeviceInfo().PhysicalWidth() > f.preview.pd->DeviceInfo().PhysicalHeight());
        f.dialogs->cancelPrinterSetup();
        f.preview.Printer1Click();  // rebuilt on cancel too, from the unchanged printer
        QVERIFY(f.preview.pd->PageCount() > portraitPages);
    }

    // "Screen" measures no device, but its sheets are still the document's paper, turned as the
    // document is, and hold the pages the printer makes of it.
    void screenReferenceTakesTheDocumentsPaper() {
        Fixture f(0);
        fillLines(*f.form.editor, 150);
        richedit::PageSettings letter;
        // The asserted 3300 x 2550 at 300 dpi equal these 15840 and 12240 scaled by 300 / 1440.
        letter.paperWidth = 15840;
        letter.paperHeight = 12240;
        letter.landscape = true;
        f.form.editor->HandleNeeded().setPageSettings(letter);
        TfrmMain preview(f.form.editor, &f.form);
        preview.FormCreate();
        const int printerPages = preview.pd->PageCount();
        QVERIFY(printerPages > 3);
        // Index 0 is the Screen entry; activated is emitted by hand because setCurrentIndex does
        // not emit it.
        preview.cbPreview->setCurrentIndex(0);
        emit preview.cbPreview->activated(0);
        const TQxDeviceInfo& device = preview.pd->DeviceInfo();
        QCOMPARE(device.LogPixelsX(), 300u);
        QCOMPARE(device.PhysicalWidth(), 3300u);
        QCOMPARE(device.PhysicalHeight(), 2550u);
        // The printable page lies inside the paper.
        QVERIFY(device.PageWidth() < 3300u && device.PageHeight() < 2550u);
        QCOMPARE(preview.pd->PageCount(), printerPages);
        QCOMPARE(preview.StatusPanels[0]->text(), QStringLiteral("%1 pages").arg(printerPages));

        // A document without paper of its own: A4 upright, as without any document.
        f.form.editor->HandleNeeded().setPageSettings(richedit::PageSettings{});
        // The device object is the same one, read again after the rebuild.
        emit preview.cbPreview->activated(0);
        QCOMPARE(device.PhysicalWidth(), 2480u);
        QCOMPARE(device.PhysicalHeight(), 3507u);
    }

    void geometry() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TQxRichEdit editor;
        {
            TfrmMain preview(&editor, nullptr);
            preview.FormActivate();
            // The first window, with no stored geometry, takes these sizes and this position.
            QCOMPARE(preview.size(), QSize(969, 623));
            QCOMPARE(preview.pos(), QPoint(100, 100));
            QCOMPARE(preview.minimumSize(), QSize(620, 400));
            QCOMPARE(preview.windowTitle(), QStringLiteral("Náhled před tiskem"));
            preview.resize(700, 500);
            preview.move(40, 30);
            // Closing writes the size and position into config/prev.cfg.
            preview.reject();
        }
        const platform::ProfileFile profile(folder.file(QStringLiteral("config/prev.cfg")));
        // The keys hold 500 and 700 from the resize, and 30 and 40 from the move, in that order.
        QCOMPARE(profile.readInteger(QStringLiteral("velikost"), QStringLiteral("vyskaformu"), 0), 500);
        QCOMPARE(profile.readInteger(QStringLiteral("velikost"), QStringLiteral("sirkaformu"), 0), 700);
        QCOMPARE(profile.readInteger(QStringLiteral("nastaveni na plose"), QStringLiteral("bod1"), 0), 30);
        QCOMPARE(profile.readInteger(QStringLiteral("nastaveni na plose"), QStringLiteral("bod2"), 0), 40);
        TfrmMain next(&editor, nullptr);
        next.FormActivate();
        // The next window reads the stored size back.
        QCOMPARE(next.size(), QSize(700, 500));
        // Activated again after the user resized it, the window keeps its new size.
        next.resize(800, 560);
        next.FormActivate();
        QCOMPARE(next.size(), QSize(800, 560));
        next.reject();

        // A folder that cannot be written: the message, and the window still closes.
        if (geteuid() == 0) QSKIP("root writes into read-only folders");
        // Write permission is taken off the config folder so saving fails.
        QFile::setPermissions(folder.file(QStringLiteral("config")), QFile::ReadOwner | QFile::ExeOwner);
        TfrmMain readOnly(&editor, nullptr);
        readOnly.show();
        dialogs->expectMessage();
        readOnly.reject();
        // Write permission comes back before the checks, so the folder can still be removed if
        // they fail.
        QFile::setPermissions(folder.file(QStringLiteral("config")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(readOnly.isHidden());
        QCOMPARE(dialogs->messages(), QStringList({QStringLiteral("Nelze uložit konfiguraci")}));
    }

    // The keys scroll the pages; Ctrl with plus, minus or the wheel changes the scale ("Use Scale");
    // the options panel with its scale modes comes from the menu.
    void keysScrollAndScale() {
        Fixture f(3);
        f.preview.resize(700, 500);
        f.preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.preview));
        TQxPreviewControl& pd = *f.preview.pd;
        QScrollBar* bar = pd.verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        // PageDown moves the bar by a page; Up then moves it back by less.
        QTest::keyClick(&pd, Qt::Key_PageDown);
        const int page = bar->value();
        QVERIFY(page > 0);
        QTest::keyClick(&pd, Qt::Key_Up);
        QVERIFY(bar->value() < page && bar->value() > 0);
        // The hint window is shared by all controls, so it is read from the class.
        QVERIFY(TQxCustomPreviewControl::HintWindow() && TQxCustomPreviewControl::HintWindow()->isVisible());
        QTRY_VERIFY(!TQxCustomPreviewControl::HintWindow());  // gone half a second after the key
        QTest::keyClick(&pd, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(&pd, Qt::Key_Home);
        QCOMPARE(bar->value(), 0);

        const std::uint32_t pageWidth = pd.Options().Scale();
        // Ctrl+Minus switches to smScale and lowers the scale; the combo and the edit box follow.
        QTest::keyClick(&pd, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(pd.Options().ScaleMode(), TQxPreviewScaleMode::smScale);
        QVERIFY(pd.Options().Scale() < pageWidth);
        QCOMPARE(f.preview.cbScaleMode->currentText(), QStringLiteral("Use Scale"));
        QCOMPARE(f.preview.edScale->text(), QString::number(pd.Options().Scale()));
        f.preview.edScale->setText(QStringLiteral("40"));
        // The typed scale takes effect only when editing finishes.
        emit f.preview.edScale->editingFinished();
        QCOMPARE(pd.Options().Scale(), 40u);
        const std::uint32_t smaller = pd.Options().Scale();
        // A positive delta with Ctrl held raises the scale.
        QWheelEvent wheel(QPointF(50, 50), pd.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pd.viewport(), &wheel);
        QVERIFY(pd.Options().Scale() > smaller);
        QCOMPARE(bar->value(), 0);  // the wheel scaled, it did not scroll

        QVERIFY(!f.preview.pnlBottom->isVisible());
        f.preview.mnuOptionsPanel->trigger();
        QVERIFY(f.preview.pnlBottom->isVisible());
        // The combo's indexes follow the scale-mode values.
        f.preview.cbScaleMode->setCurrentIndex(int(TQxPreviewScaleMode::smFullPage));
        emit f.preview.cbScaleMode->activated(int(TQxPreviewScaleMode::smFullPage));
        QCOMPARE(pd.Options().ScaleMode(), TQxPreviewScaleMode::smFullPage);
        f.preview.mnuOptionsPanel->trigger();
        QVERIFY(!f.preview.pnlBottom->isVisible());
        f.preview.reject();
    }

    // The main window's command opens a fresh modal window each time.
    void openedFromTheMainWindow() {
        Fixture f(1);
        int opened = 0;
        for (int run = 0; run < 2; ++run) {
            // The zero timer runs inside the modal loop that click starts, so the window it finds
            // is the open preview.
            QTimer::singleShot(0, [&] {
                auto* preview = qobject_cast<TfrmMain*>(QApplication::activeModalWidget());
                if (!preview) return;
                ++opened;
                QCOMPARE(preview, f.form.frmMain);
                QCOMPARE(preview->pd->PageCount(), 1);
                preview->reject();
            });
            // click returns only after the timer has closed the window.
            f.form.nahl->click();
        }
        QCOMPARE(opened, 2);
        // The main form's pointer to the preview is cleared once it closes.
        QVERIFY(!f.form.frmMain);
    }

    // Without a printer the error takes the unexpected-error path and the window still opens, empty.
    void openedWithoutPrinter() {
        Fixture f(1);
        // With false, no printer is left.
        platform::printer().InstallPrinterList(QStringList(), false);
        f.dialogs->expectMessage();  // the unexpected-error message
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<TfrmMain*>(QApplication::activeModalWidget());
            if (!preview) return;
            shown = true;
            QCOMPARE(preview->pd->PageCount(), 0);
            QCOMPARE(preview->StatusPanels[0]->text(), QStringLiteral("0 pages"));
            preview->reject();
        });
        f.form.NhledPedTiskem1->trigger();
        QVERIFY(shown);
        // The error is written to error.log in the program folder.
        QVERIFY(qxtest::readFile(f.folder.file(QStringLiteral("error.log")))
                    .contains("EPrinter - There is no default printer currently selected"));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

private:
    enum class Printers { Pdf, None };
    struct Fixture {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        QString pdf = folder.file(QStringLiteral("nahled.pdf"));
        int perPage = 0;
        // Built after form, which comes earlier in the declaration order, because it takes the
        // form's editor.
        TfrmMain preview;
        QString createError;
        // A main window with `pages` full pages of numbered lines, and a preview window of it.
        explicit Fixture(int pages, Printers printers = Printers::Pdf) : preview(form.editor, &form) {
            form.FormCreate({});
            if (pages > 0) {
                // 200 lines are filled first to measure how many fit on a page; the text is then
                // refilled to exactly pages x perPage lines.
                fillLines(*form.editor, 200);
                perPage = printfixture::linesPerPage(*form.editor);
                fillLines(*form.editor, pages * perPage);
            }
            // The printer is removed before FormCreate so its error is the one caught below.
            if (printers == Printers::None) platform::printer().InstallPrinterList(QStringList(), false);
            try {
                preview.FormCreate();
            } catch (const platform::Error& error) {
                createError = error.message();
            }
        }
    };
};

QX_REGISTER_TEST(PreviewWindowTest)
#include "tst_previewwindow.moc"
