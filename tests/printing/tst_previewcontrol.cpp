// The preview control's layout numbers, scrolling, hit test, hint and page printing, on pages that
// the test draws itself.
#include "platform/printer/printer.h"
#include "printing/QxPrvwDoc.h"
#include "printing/QxPrvwRender.h"
#include "tests/support/testregistry.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

// Gives the control a client area of exactly w x h pixels.
void setClientSize(TQxPreviewControl& control, int w, int h) {
    // Showing the control first lets the viewport take its real size; the loop then tries at most
    // three times, because a scroll bar that appears or goes away changes the gap between the
    // outer size and the viewport.
    control.show();
    for (int i = 0; i < 3 && control.viewport()->size() != QSize(w, h); ++i) {
        // The outer size is the wanted viewport size plus the current frame and scroll bar extra,
        // so a 700 x 500 viewport with 20 pixels of extra width asks for 720 x 500.
        control.resize(QSize(w, h) + (control.size() - control.viewport()->size()));
        // Resizes are applied through events, so the sizes are read again only after processing
        // them.
        QCoreApplication::processEvents();
    }
}

// Pages filled with a colour that tells them apart: red = 10 x index.
void addPages(TQxPreviewControl& control, int count) {
    // With count 5 the handler is called for indexes 0 to 4: more stays true while index + 1 < 5,
    // and the call for index 4 ends the run.
    control.OnAddPage = [count](QObject*, int index, QPainter* canvas, QRect, QRect print, bool& more) {
        canvas->fillRect(print, QColor(10 * index, 0, 0));
        more = index + 1 < count;
    };
    // Add drives the handler; it is only needed while Add runs, which is why it is cleared
    // straight after.
    control.Add();
    control.OnAddPage = nullptr;
}

// A print target that keeps each page as a small image.
class RecordingTarget : public IPreviewPrintTarget {
public:
    std::vector<QImage> pages;
    QPainter painter;
    bool printing = false;
    // -1 never aborts.
    int abortAfter = -1;  // pages after which the job reports itself aborted

    void SetTitle(const QString&) override {}
    QString Title() override { return {}; }
    void BeginDoc() override {
        printing = true;
        begin();
    }
    void NewPage() override { begin(); }
    void EndDoc() override {
        painter.end();
        printing = false;
    }
    void Abort() override {}
    // The count includes the page just begun, so with 2 the job reads aborted as soon as the
    // second page has been started.
    bool Aborted() override { return abortAfter >= 0 && int(pages.size()) >= abortAfter; }
    QPainter* Canvas() override { return &painter; }
    int PageWidth() override { return 100; }
    int PageHeight() override { return 100; }
    bool Printing() override { return printing; }
    // The page indexes in the order printed.
    QList<int> order() {
        // Ending the painter finishes drawing on the last page before its pixels are read.
        if (painter.isActive()) painter.end();
        QList<int> out;
        // Red is 10 x index, so a red of 30 gives page 3; this only tells pages apart while 10 x
        // index stays within 255.
        for (const QImage& page : pages) out << qRed(page.pixel(5, 5)) / 10;
        return out;
    }

private:
    void begin() {
        // The painter is ended before the vector grows, because emplace_back may move the images
        // and leave an active painter pointing at the old one.
        if (painter.isActive()) painter.end();
        // 100 x 100, matching PageWidth and PageHeight.
        pages.emplace_back(100, 100, QImage::Format_RGB32);
        pages.back().fill(Qt::white);
        painter.begin(&pages.back());
    }
};

}  // namespace

class PreviewControlTest : public QObject {
    Q_OBJECT

private slots:
    // The screen-pixel numbers below, such as 794 pixels for a sheet at 100 %, assume 96 logical
    // dots per inch.
    void initTestCase() { QCOMPARE(TQxPreviewControl().logicalDpiX(), 96); }

    void defaultsAndStoredValues() {
        TQxPreviewControl control;
        TQxDeviceInfo& device = control.DeviceInfo();
        // A fresh control measures a default device: 2480 pixels wide, 3281 of page height.
        QCOMPARE(device.PhysicalWidth(), 2480u);
        QCOMPARE(device.PageHeight(), 3281u);
        // Half an inch at the default 300 pixels per inch is 150.
        QCOMPARE(device.InchToXPixels(0.5), 150);
        // At 5 and 7 pixels per inch half an inch falls exactly on .5, which shows how
        // InchToXPixels rounds.
        device.SetLogPixelsX(5);
        QCOMPARE(device.InchToXPixels(0.5), 2);  // 2.5: halves to even
        device.SetLogPixelsX(7);
        QCOMPARE(device.InchToXPixels(0.5), 4);  // 3.5
        control.Options().SetScaleMode(TQxPreviewScaleMode::smScale);  // a scale of its own
        // Scale, columns and rows stored as 0 all read back as 1.
        control.Options().SetScale(0);
        QCOMPARE(control.Options().Scale(), 1u);
        control.Options().SetCols(0);
        QCOMPARE(control.Options().Cols(), 1u);
        control.Options().SetRows(0);
        QCOMPARE(control.Options().Rows(), 1u);  // reads at least 1
        // Stored spacing 2 reads 4 while the shadow offset is -4, and reads 2 again once the
        // offset is 0.
        control.Options().SetHorzSpacing(2);
        control.Options().Shadow().SetOffset(-4);
        QCOMPARE(control.Options().HorzSpacing(), 4u);
        control.Options().Shadow().SetOffset(0);
        QCOMPARE(control.Options().HorzSpacing(), 2u);
        TQxPreviewPrinter printer;
        // Copies below 1 read back as 1.
        printer.SetCopies(-3);
        QCOMPARE(printer.Copies(), 1);
        QCOMPARE(control.SelectedPage(), -1);
    }

    void noPages() {
        TQxPreviewControl control;
        setClientSize(control, 700, 500);
        // With no pages there is still one row, the blank sheet.
        QCOMPARE(control.PageCount(), 0);
        QCOMPARE(control.TotalRows(), 1);
        // The vertical scroll bar stays shown but disabled when nothing needs scrolling.
        QVERIFY(!control.verticalScrollBar()->isEnabled());
        QVERIFY(control.verticalScrollBar()->isVisible());
        // The sheet's corner is centred in the client area less the 8-pixel margin, never nearer
        // the edge than 8; adding half the sheet's size gives its middle.
        const QPoint middle(std::max(8, (700 - 8 - control.PagePixelWidth()) / 2) + control.PagePixelWidth() / 2,
                            std::max(8, (500 - 8 - control.PagePixelHeight()) / 2) + control.PagePixelHeight() / 2);
        // The second argument decides whether the spot must hold a real page: the blank sheet
        // counts as slot 0 without it and as no page (-1) with it.
        QCOMPARE(control.PageAt(middle, false), 0);
        QCOMPARE(control.PageAt(middle, true), -1);
        // Clicking the blank sheet selects nothing.
        QTest::mouseClick(control.viewport(), Qt::LeftButton, {}, middle);
        QCOMPARE(control.SelectedPage(), -1);
        // One blank sheet, white on the workspace colour.
        QImage shot(control.viewport()->size(), QImage::Format_RGB32);
        control.viewport()->render(&shot);
        // (2, 2) lies inside the 8-pixel margin, so it shows the palette's Dark colour, not the
        // sheet.
        QCOMPARE(shot.pixel(middle), QColor(Qt::white).rgb());
        QCOMPARE(shot.pixel(2, 2), control.palette().color(QPalette::Dark).rgb());
    }

    void pageWidthScale() {
        TQxPreviewControl control;
        control.Options().SetScaleMode(TQxPreviewScaleMode::smPageWidth);
        setClientSize(control, 620, 400);
        // Change recomputes the scale from the client width.
        control.Change();
        // 2480 pixels at 300 dpi are 794 screen pixels at 100 %; the sheet gets 620 - 16 - T of them.
        const int available = 620 - 16 - control.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Width is the client width less twice the 8-pixel margin and the scroll bar's width, as a
        // share of 794 screen pixels.
        QCOMPARE(int(control.Options().Scale()), qRound(available * 100.0 / 794));
        // 587 x 100 / 794 = 73.9, which rounds to 74.
        QCOMPARE(control.ScaleForSize(0, 587), 74);
        QCOMPARE(control.IsPageMode(), false);
    }

    void fullPageWithFivePages() {
        TQxPreviewControl control;
        setClientSize(control, 600, 500);
        addPages(control, 5);
        QCOMPARE(control.VisibleCols(), 1);
        QCOMPARE(control.VisibleRows(), 1);
        QCOMPARE(control.TotalRows(), 5);
        // At the default scale one sheet and an 8-pixel margin above and below fit within the
        // 500-pixel height.
        QVERIFY(control.PagePixelHeight() + 16 <= 500);
        // One row is a sheet plus the 8-pixel gap after it; Next moves the position by exactly
        // that.
        const int row = 8 + control.PagePixelHeight();
        control.Next();
        QCOMPARE(control.TopRow(), 1);
        QCOMPARE(control.VertPos(), row);
        // Dragging the thumb snaps to whole sheets.
        control.VertScroll(QAbstractSlider::SliderMove, 2 * row + row / 2);
        QCOMPARE(control.VertPos(), 2 * row);
        control.Last();
        // The last of five rows is row 4.
        QCOMPARE(control.TopRow(), 4);
        control.First();
        QCOMPARE(control.VertPos(), 0);
        // A click on a sheet selects it; on the gap beside it nothing changes.
        const QPoint origin((600 - control.PagePixelWidth()) / 2, (500 - control.PagePixelHeight()) / 2);
        QTest::mouseClick(control.viewport(), Qt::LeftButton, {}, origin + QPoint(5, 5));
        QCOMPARE(control.SelectedPage(), 0);
        control.Next();
        // After Next, sheet 1 is at the top; (20, 250) is in the gap left of it, so the selection
        // stays 0.
        QTest::mouseClick(control.viewport(), Qt::LeftButton, {}, QPoint(20, 250));
        QCOMPARE(control.SelectedPage(), 0);
        // The same spot as before now lies on sheet 1.
        QTest::mouseClick(control.viewport(), Qt::LeftButton, {}, origin + QPoint(5, 5));
        QCOMPARE(control.SelectedPage(), 1);
    }

    void autoScale() {
        TQxPreviewControl control;
        control.Options().SetScaleMode(TQxPreviewScaleMode::smAutoScale);
        setClientSize(control, 1200, 600);
        addPages(control, 3);
        // At scale 30 three sheets fit side by side in 1200 pixels, and the chosen column count is
        // stored back into Cols.
        control.Options().SetScale(30);
        QCOMPARE(control.VisibleCols(), 3);
        QCOMPARE(control.VisibleRows(), 1);
        QCOMPARE(control.Options().Scale(), 30u);
        QCOMPARE(control.Options().Cols(), 3u);
        // Wider than a sheet, narrower than a sheet and its spacing: one sheet at the full-page scale.
        setClientSize(control, control.PagePixelWidth() + 10, 600);
        QCOMPARE(control.VisibleCols(), 1);
        QCOMPARE(int(control.Options().Scale()), control.FullPageScale());
        QVERIFY(control.Options().Scale() != 30u);
        // Narrower than a sheet: one sheet at the scale it has.
        control.Options().SetScale(90);
        setClientSize(control, 300, 600);
        QCOMPARE(control.VisibleCols(), 1);
        QCOMPARE(control.Options().Scale(), 90u);
    }

    void colsRows() {
        TQxPreviewControl control;
        setClientSize(control, 600, 400);
        addPages(control, 3);
        control.Options().SetScaleMode(TQxPreviewScaleMode::smScale);
        control.Options().SetCols(2);
        control.Options().SetRows(2);
        control.Options().SetScale(100);  // one sheet does not fit
        control.Options().SetScaleMode(TQxPreviewScaleMode::smColsRows);
        // The first change took the full-page scale for one sheet and laid a 2 x 2 grid out at it.
        QCOMPARE(control.VisibleCols(), 2);
        QCOMPARE(control.VisibleRows(), 2);
        const int oneSheetScale = int(control.Options().Scale());
        // At the scale taken first, one sheet fits the height but two rows with their gaps do not.
        QVERIFY(control.PagePixelHeight() + 16 <= 400);
        QVERIFY(2 * (control.PagePixelHeight() + 8) + 8 > 400);
        // A second Change shrinks the scale until the 2 x 2 grid with gaps fits 400 pixels.
        control.Change();
        QVERIFY(int(control.Options().Scale()) < oneSheetScale);
        QVERIFY(2 * (control.PagePixelHeight() + 8) + 8 <= 400);
        // Three pages in two columns make two rows.
        QCOMPARE(control.TotalRows(), 2);
    }

    void topRowOnePixelBelow() {
        TQxPreviewControl control;
        control.Options().SetScaleMode(TQxPreviewScaleMode::smPageWidth);
        setClientSize(control, 620, 400);
        addPages(control, 3);
        // Scrolled a single pixel, row 0 no longer counts as the top one: TopRow becomes 1.
        control.VertScroll(QAbstractSlider::SliderMove, 1);
        QCOMPARE(control.VertPos(), 1);
        QCOMPARE(control.TopRow(), 1);
        // Next from there goes to row 2 and lines its top up exactly with the view.
        control.Next();
        QCOMPARE(control.TopRow(), 2);
        QCOMPARE(control.VertPos(), 2 * (8 + control.PagePixelHeight()));
    }

    void wheelAndHint() {
        TQxPreviewControl control;
        control.Options().SetScaleMode(TQxPreviewScaleMode::smPageWidth);
        setClientSize(control, 620, 400);
        addPages(control, 3);
        // The hint names the top row counted from 1.
        control.OnScrollHint = [&control](QObject*, int, QString& hint) { hint = QStringLiteral("Page %1").arg(control.TopRow() + 1); };
        // A delta of -120 is one wheel notch downwards.
        QWheelEvent down(QPointF(100, 100), control.viewport()->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(control.viewport(), &down);
        // One notch scrolls a third of a row; that passes row 0's top, so TopRow is 1 and the hint
        // reads Page 2.
        QCOMPARE(control.VertPos(), (8 + control.PagePixelHeight()) / 3);
        QVERIFY(control.HintWindow() && control.HintWindow()->isVisible());
        QCOMPARE(control.HintWindow()->text(), QStringLiteral("Page 2"));
        // The hint window closes by itself within two seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!control.HintWindow(), 2000);

        // All pages fit: the wheel does nothing.
        TQxPreviewControl fits;
        setClientSize(fits, 800, 600);
        addPages(fits, 1);
        QWheelEvent again(QPointF(100, 100), fits.viewport()->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // With every page in view, the event is left unaccepted, so it goes on to the parent.
        QCoreApplication::sendEvent(fits.viewport(), &again);
        QCOMPARE(fits.VertPos(), 0);
        QVERIFY(!again.isAccepted());
    }

    void printPages_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QList<int>>("order");
        // Pages are indexes 0 to 3 here; a start above the end prints backwards, collated copies
        // repeat the whole run, uncollated copies repeat each page in turn.
        QTest::newRow("3 to 1, 2 copies collated") << 3 << 1 << 2 << true << QList<int>{3, 2, 1, 3, 2, 1};
        QTest::newRow("3 to 1, 2 copies not collated") << 3 << 1 << 2 << false << QList<int>{3, 3, 2, 2, 1, 1};
        // End 100 is cut to the last index, 3.
        QTest::newRow("past the end clamps to the last page") << 1 << 100 << 1 << false << QList<int>{1, 2, 3};
        QTest::newRow("copies below 1 print once") << 0 << 0 << -3 << false << QList<int>{0};
    }
    void printPages() {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QList<int>, order);
        TQxPreviewControl control;
        addPages(control, 4);
        RecordingTarget target;
        // Printing goes straight to the target, without a dialog.
        control.PrintPages(&target, start, end, copies, collate);
        QCOMPARE(target.order(), order);
        // EndDoc ran, so the job was closed.
        QVERIFY(!target.printing);
    }

    void printPagesStopsWhenAborted() {
        TQxPreviewControl control;
        addPages(control, 4);
        RecordingTarget target;
        // Aborted turns true once two pages have begun, so the run stops after pages 0 and 1 and
        // still ends the document.
        target.abortAfter = 2;
        control.PrintPages(&target, 0, 3, 1, false);
        QCOMPARE(target.order(), QList<int>({0, 1}));
        QVERIFY(!target.printing);
        TQxPreviewControl empty;
        RecordingTarget none;
        // BeginDoc would have added an image, so an empty control starts no job at all.
        empty.PrintPages(&none, 0, 3, 1, false);
        QVERIFY(none.pages.empty());
    }

    // Drawn pages cost nothing to add: each is drawn when it is shown or printed, and its picture is
    // recorded when asked for and kept only for a while.
    void drawnPagesDrawWhenNeeded() {
        TQxPreviewControl control;
        QList<int> drawn;
        // Green 200 keeps these pages apart from the plain red ones; red still carries 10 x index.
        control.AddDrawnPages(30, [&drawn](int index, QPainter* canvas, QRect, QRect print) {
            drawn << index;
            canvas->fillRect(print, QColor(10 * index, 200, 0));
        });
        QCOMPARE(control.PageCount(), 30);
        // Adding 30 pages draws none of them.
        QVERIFY(drawn.isEmpty());
        setClientSize(control, 700, 500);
        const QPoint middle(700 / 2, 500 / 2);
        // Renders the viewport and reads the page index from the red at the centre, clearing the
        // list of drawn pages first.
        const auto shown = [&] {
            drawn.clear();
            QImage shot(control.viewport()->size(), QImage::Format_RGB32);
            control.viewport()->render(&shot);
            return qRed(shot.pixel(middle)) / 10;
        };
        QCOMPARE(shown(), 0);
        // Only the page in view is drawn.
        QCOMPARE(drawn, QList<int>{0});
        control.Next();
        QCOMPARE(shown(), 1);
        QCOMPARE(drawn, QList<int>{1});

        drawn.clear();
        RecordingTarget target;
        // Each printed copy draws its page again: six draws for three pages in two collated
        // copies.
        control.PrintPages(&target, 3, 1, 2, true);
        QCOMPARE(target.order(), QList<int>({3, 2, 1, 3, 2, 1}));
        QCOMPARE(drawn, QList<int>({3, 2, 1, 3, 2, 1}));

        drawn.clear();
        QPicture* picture = control.Pages(5);
        // A second request gives the same picture without drawing again.
        QCOMPARE(control.Pages(5), picture);
        QCOMPARE(drawn, QList<int>{5});
        // A tenth of a 2480 x 3507 sheet; the centre pixel (124, 175) then holds page 5's red, 50.
        QImage replayed(248, 351, QImage::Format_RGB32);
        replayed.fill(Qt::white);
        {
            QPainter painter(&replayed);
            painter.scale(0.1, 0.1);
            platform::drawPictureUnscaled(painter, *picture);
        }
        QCOMPARE(qRed(replayed.pixel(124, 175)), 50);
        // After 24 other pictures, page 5's has been dropped, so asking for it again draws it once
        // more.
        for (int i = 6; i < 30; ++i) control.Pages(i);
        drawn.clear();
        control.Pages(5);
        QCOMPARE(drawn, QList<int>{5});
    }

    void controlRendererFitsTheControl() {
        TQxPreviewRenderControl renderer;
        // Stretched and in proportion, 400 x 100 fills the width 2480 at a height of 2480 x 100 /
        // 400 = 620, centred: (3507 - 620) / 2 = 1443.
        QCOMPARE(renderer.DestinationRect(400, 100, QRect(0, 0, 2480, 3507)), QRect(0, 1443, 2480, 620));
        renderer.Stretch = false;
        renderer.Proportional = false;
        // Unstretched, the 400 x 100 size is kept and centred: (2480 - 400) / 2 = 1040 and (3507 -
        // 100) / 2 = 1703, offset by the rectangle's corner (10, 20).
        QCOMPARE(renderer.DestinationRect(400, 100, QRect(10, 20, 2480, 3507)), QRect(10 + 1040, 20 + 1703, 400, 100));
        renderer.Center = false;
        // Without centring the size sits at the rectangle's corner.
        QCOMPARE(renderer.DestinationRect(400, 100, QRect(10, 20, 2480, 3507)), QRect(10, 20, 400, 100));
    }
};

QX_REGISTER_TEST(PreviewControlTest)
#include "tst_previewcontrol.moc"
