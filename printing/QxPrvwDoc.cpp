// The preview control: page pictures, layout at the five scale modes, painting, scrolling, hit test
// and printing of the pictures.
#include "printing/QxPrvwDoc.h"

#include "platform/printer/printer.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// a * b / d with a 64-bit intermediate, rounded half away from zero; -1 for d = 0, as the
// platform's MulDiv answers.
int MulDiv(qint64 a, qint64 b, qint64 d) {
    // A zero divisor returns -1 before any division. Otherwise the sign comes from the product and
    // the divisor, and half the divisor is added to the magnitude so the result rounds half away
    // from zero. For example, MulDiv(7, 3, 2) gives 21 plus 1, divided by 2, which is 11;
    // MulDiv(-7, 3, 2) gives -11.
    if (d == 0) return -1;
    const qint64 product = a * b;
    const bool negative = (product < 0) != (d < 0);
    const qint64 magnitude = (std::llabs(product) + std::llabs(d) / 2) / std::llabs(d);
    return int(negative ? -magnitude : magnitude);
}

// Rounds up for positive a and b: ceilDiv(7, 3) is 2 + 1 = 3 and ceilDiv(6, 3) is 2. b must not be
// zero.
int ceilDiv(int a, int b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

// Converts edge coordinates into QRect's width and height, so right and bottom are exclusive:
// rectLTRB(10, 20, 110, 70) is 100 by 50.
QRect rectLTRB(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// The outline a hollow rectangle of pen width 1 draws inside `rect`.
QRect outline(const QRect& rect) {
    return rect.adjusted(0, 0, -1, -1);
}

// One hint label for every preview control in the process. The QPointer becomes null once the
// label is deleted, so the next ShowScrollHint builds a fresh one.
QPointer<QLabel>& sharedHint() {
    static QPointer<QLabel> hint;
    return hint;
}

}  // namespace

// ---- the control: construction, pages ------------------------------------------------------------

TQxCustomPreviewControl::TQxCustomPreviewControl(QWidget* parent)
    : QAbstractScrollArea(parent),
      deviceInfo_([this] { DeviceInfoChanged(); }),
      options_([this] { OptionsChanged(); }, [this] { ScaleModeChanged(); }),
      selection_([this] { OptionsChanged(); }) {
    pages_.reserve(64);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The hint disappears 500 ms after the last EndScroll. Each restart of the timer pushes the
    // hiding back.
    hintTimer_.setSingleShot(true);
    hintTimer_.setInterval(500);
    // The label is deleted later, not at once, and the shared pointer is cleared so that
    // ShowScrollHint creates a new label next time.
    connect(&hintTimer_, &QTimer::timeout, this, [] {
        if (QLabel* hint = sharedHint()) {
            hint->hide();
            hint->clear();
            hint->deleteLater();
            sharedHint() = nullptr;
        }
    });
    // The distance of each scroll is computed by HorzScroll and VertScroll from the page size. The
    // bars' own steps matter only as the action codes they produce.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setSingleStep(1);
        bar->setPageStep(0);
    }
    // actionTriggered arrives before the bar commits its value. sliderPosition is then the bar's
    // proposed position, or the thumb during a drag, and the handlers replace it with their own
    // target.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        HorzScroll(action, horizontalScrollBar()->sliderPosition());
    });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
        VertScroll(action, verticalScrollBar()->sliderPosition());
    });
    // VertScroll does not end a drag with EndScroll, so a drag's hint stays up until the thumb is
    // released.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::sliderReleased, this, &TQxCustomPreviewControl::EndScroll);
    ApplyScrollBarPolicy();
}

TQxCustomPreviewControl::~TQxCustomPreviewControl() {
    // Set first so that Clear skips Change, which would lay out, call OnChange and repaint while
    // the control is being destroyed.
    destroying_ = true;
    Clear();
}

namespace {

// How many recordings of drawn pages the control keeps for callers of Pages.
constexpr std::size_t kKeptRecordings = 8;

}  // namespace

// Each pass appends one page and records it through OnAddPage, so at least one page is always
// added. For example, a handler asking for more at indexes 0 and 1 but not at 2 adds three pages.
// Change runs once, after the last page, and the last page's picture is returned.
QPicture* TQxCustomPreviewControl::Add() {
    bool more = true;
    while (more) {
        pages_.push_back({std::make_unique<QPicture>(), nullptr});
        more = DoAddPage(*pages_.back().picture, int(pages_.size()) - 1);
    }
    Change();
    return pages_.back().picture.get();
}

// All count pages share one drawing function and start with no picture. They are recorded lazily
// by Pages or painted directly by DrawPageContent. A count of zero or less adds nothing, but
// Change still runs.
void TQxCustomPreviewControl::AddDrawnPages(int count, TQxPageDrawing drawing) {
    const auto shared = std::make_shared<const TQxPageDrawing>(std::move(drawing));
    for (int i = 0; i < count; ++i) pages_.push_back({nullptr, shared});
    Change();
}

QRect TQxCustomPreviewControl::PageRect() const {
    // PrintRect widened by the four offsets, with its origin still at PrintRect's top-left. For
    // example, PhysicalWidth 1000, OffsetLeft 50 and OffsetRight 40 give left -50 and width 1090.
    return rectLTRB(-int(deviceInfo_.OffsetLeft()), -int(deviceInfo_.OffsetTop()),
                    int(deviceInfo_.PhysicalWidth()) + int(deviceInfo_.OffsetRight()),
                    int(deviceInfo_.PhysicalHeight()) + int(deviceInfo_.OffsetBottom()));
}

QRect TQxCustomPreviewControl::PrintRect() const {
    return QRect(0, 0, int(deviceInfo_.PhysicalWidth()), int(deviceInfo_.PhysicalHeight()));
}

// The painter's scope closes before setBoundingRect, so the recording is complete when its extent
// is fixed to PrintRect rather than to whatever was drawn.
void TQxCustomPreviewControl::Record(QPicture& picture,
                                     const std::function<void(QPainter& canvas, QRect PageRect, QRect PrintRect)>& draw) {
    const QRect print = PrintRect();
    {
        QPainter canvas(&picture);
        // One logical unit is one reference-device pixel; fonts measure at the device's resolution.
        canvas.setFont(QFont(canvas.font(), deviceInfo_.MeasuringDevice()));
        draw(canvas, PageRect(), print);
    }
    picture.setBoundingRect(print);
}

bool TQxCustomPreviewControl::DoAddPage(QPicture& picture, int index) {
    // Starts false, so without an OnAddPage handler the loop in Add stops after one page.
    bool needMorePages = false;
    Record(picture, [&](QPainter& canvas, QRect pageRect, QRect printRect) {
        if (OnAddPage) OnAddPage(this, index, &canvas, pageRect, printRect, needMorePages);
    });
    return needMorePages;
}

// at() throws std::out_of_range for a bad index. Pages made by Add already hold a picture. A drawn
// page is recorded on first request and only the last kKeptRecordings recordings are kept, so its
// pointer stays valid until eight more drawn pages have been recorded; after that, a later call
// records it again.
QPicture* TQxCustomPreviewControl::Pages(int index) {
    Page& page = pages_.at(std::size_t(index));
    if (!page.picture) {
        page.picture = std::make_unique<QPicture>();
        Record(*page.picture, [&](QPainter& canvas, QRect pageRect, QRect printRect) {
            (*page.drawing)(index, &canvas, pageRect, printRect);
        });
        recordedDrawnPages_.push_back(index);
        if (recordedDrawnPages_.size() > kKeptRecordings) {
            pages_.at(std::size_t(recordedDrawnPages_.front())).picture.reset();
            recordedDrawnPages_.pop_front();
        }
    }
    return page.picture.get();
}

// A page from Add is replayed at its recorded coordinates. A drawn page paints directly, and
// save/restore keeps its font change away from the caller's painter.
void TQxCustomPreviewControl::DrawPageContent(QPainter& canvas, int index) {
    const Page& page = pages_.at(std::size_t(index));
    if (!page.drawing) {
        platform::drawPictureUnscaled(canvas, *page.picture);
        return;
    }
    // Drawn straight onto the canvas as it would be recorded: no picture is made and replayed.
    canvas.save();
    canvas.setFont(QFont(canvas.font(), deviceInfo_.MeasuringDevice()));
    (*page.drawing)(index, &canvas, PageRect(), PrintRect());
    canvas.restore();
}

void TQxCustomPreviewControl::Clear() {
    // Both lists are emptied together so that recordedDrawnPages_ never names an index that no
    // longer exists.
    pages_.clear();
    recordedDrawnPages_.clear();
    if (!destroying_) Change();
}

// ---- notifications, update bracket --------------------------------------------------------------

void TQxCustomPreviewControl::DeviceInfoChanged() {
    // Change runs before the user callback, so the callback sees the updated layout. The same
    // order holds in OptionsChanged and ScaleModeChanged.
    Change();
    if (OnDeviceInfoChange) OnDeviceInfoChange(this);
}

void TQxCustomPreviewControl::OptionsChanged() {
    Change();
    if (OnOptionsChange) OnOptionsChange(this);
}

void TQxCustomPreviewControl::ScaleModeChanged() {
    Change();
    if (OnScaleModeChange) OnScaleModeChange(this);
}

void TQxCustomPreviewControl::BeginUpdate() {
    // Brackets nest. While the count is above zero, RepaintNow and paintEvent draw nothing,
    // although Change still recomputes the layout.
    ++updateCount_;
}

void TQxCustomPreviewControl::EndUpdate() {
    --updateCount_;
    // An extra EndUpdate is clamped to zero and still triggers Change. The outermost EndUpdate
    // gives one final Change.
    if (updateCount_ < 0) updateCount_ = 0;
    if (updateCount_ == 0) Change();
}

void TQxCustomPreviewControl::Change() {
    // The first CalcSizes gives the visible grid at the current scale, and UpdateScale may pick a
    // new scale from it. The second CalcSizes recomputes the pixel sizes at that scale before the
    // scroll ranges are set.
    CalcSizes();
    UpdateScale();
    CalcSizes();
    UpdateScrollBars();
    if (OnChange) OnChange(this);
    RepaintNow();
}

void TQxCustomPreviewControl::RepaintNow() {
    if (updateCount_ == 0) viewport()->repaint();
}

// ---- layout -----------------------------------------------------------------------------------------

int TQxCustomPreviewControl::ScreenDpiX() const {
    return logicalDpiX();
}

int TQxCustomPreviewControl::ScreenDpiY() const {
    return logicalDpiY();
}

int TQxCustomPreviewControl::ClientWidth() const {
    return viewport()->width();
}

int TQxCustomPreviewControl::ClientHeight() const {
    return viewport()->height();
}

// Each device length becomes screen pixels at the scale in percent. For example, PhysicalWidth
// 4960 at 600 dpi on a 96 dpi screen is 4960*96/600 = 793.6, rounded to 794; at scale 50 that is
// 397.
void TQxCustomPreviewControl::CalcSizes() {
    const int s = int(options_.scale_);
    const int sx = ScreenDpiX(), sy = ScreenDpiY();
    const qint64 lx = deviceInfo_.LogPixelsX(), ly = deviceInfo_.LogPixelsY();
    const auto scaledX = [&](std::uint32_t v) { return MulDiv(MulDiv(v, sx, lx), s, 100); };
    const auto scaledY = [&](std::uint32_t v) { return MulDiv(MulDiv(v, sy, ly), s, 100); };
    pagePixelWidth_ = scaledX(deviceInfo_.PhysicalWidth());
    pagePixelHeight_ = scaledY(deviceInfo_.PhysicalHeight());
    offsetLeft_ = scaledX(deviceInfo_.OffsetLeft());
    offsetRight_ = scaledX(deviceInfo_.OffsetRight());
    offsetTop_ = scaledY(deviceInfo_.OffsetTop());
    offsetBottom_ = scaledY(deviceInfo_.OffsetBottom());
    screenPageRect_ = QRect(0, 0, pagePixelWidth_, pagePixelHeight_);
    screenPrintRect_ = rectLTRB(offsetLeft_, offsetTop_, pagePixelWidth_ - offsetRight_, pagePixelHeight_ - offsetBottom_);

    const int cw = ClientWidth(), ch = ClientHeight();
    const int hs = int(options_.HorzSpacing()), vs = int(options_.VertSpacing());
    const int pageCount = PageCount();
    const TQxPreviewScaleMode mode = options_.ScaleMode();
    // Full-page and page-width modes always show a single page.
    if (mode == TQxPreviewScaleMode::smFullPage || mode == TQxPreviewScaleMode::smPageWidth) {
        visibleCols_ = visibleRows_ = 1;
    } else if (cw <= pagePixelWidth_ || (mode == TQxPreviewScaleMode::smColsRows && ch <= pagePixelHeight_)) {
        visibleCols_ = visibleRows_ = 1;
    } else if (mode == TQxPreviewScaleMode::smAutoScale) {
        // As many columns as fit with spacing before each. For example, client 1000, spacing 10
        // and page 300 give 990/310 = 3, capped by the page count.
        const int cols = std::max((cw - hs) / (hs + pagePixelWidth_), 1);
        visibleCols_ = std::max(std::min(pageCount, cols), 1);
        const int rows = std::max((ch - vs) / (vs + pagePixelHeight_), 1);
        // totalRows_ here is still the value left by the previous layout, not this call's.
        visibleRows_ = std::min(rows, totalRows_);
        // A grid larger than the page count loses rows: 5 pages in 3 columns and 3 rows becomes
        // ceilDiv(5, 3) = 2 rows.
        if (visibleRows_ > 1 && pageCount < visibleRows_ * visibleCols_)
            visibleRows_ = std::min(ceilDiv(pageCount, visibleCols_), totalRows_);
        // If even one page with spacing on both sides does not fit, the view falls back to one
        // page at full-page scale. The scale is written straight into the options field.
        if (2 * hs + pagePixelWidth_ >= cw || 2 * vs + pagePixelHeight_ >= ch) {
            visibleCols_ = visibleRows_ = 1;
            options_.scale_ = std::uint32_t(std::max(1, FullPageScale()));
        }
    } else {  // smScale, smColsRows
        // Configured columns and rows, limited by the pages. For example, Cols 2, Rows 3 and 3
        // pages give 2 columns and min(2, 3) = 2 rows.
        const int cols = int(options_.Cols());
        visibleCols_ = std::max(std::min(pageCount, cols), 1);
        visibleRows_ = std::max(std::min(ceilDiv(pageCount, cols), int(options_.Rows())), 1);
    }
    // For example, 7 pages in 3 columns give 3 rows, and no pages still give 1.
    totalRows_ = std::max(ceilDiv(pageCount, visibleCols_), 1);
    // There is spacing before each row and column and once more after the last. For example, 3
    // rows of 397 with spacing 10 give 407*3 + 10 = 1231.
    virtualHeight_ = (vs + pagePixelHeight_) * totalRows_ + vs;
    virtualWidth_ = (hs + pagePixelWidth_) * visibleCols_ + hs;
}

// Writes the scale, cols and rows fields of the options directly, not through their setters.
void TQxCustomPreviewControl::UpdateScale() {
    const int hs = int(options_.HorzSpacing());
    // A computed scale below 1 has no meaning (the client is smaller than the spacing); 1 keeps the
    // layout arithmetic sound.
    const auto store = [this](int scale) { options_.scale_ = std::uint32_t(std::max(1, scale)); };
    switch (options_.ScaleMode()) {
    case TQxPreviewScaleMode::smFullPage:
        options_.cols_ = options_.rows_ = 1;
        store(FullPageScale());
        break;
    case TQxPreviewScaleMode::smPageWidth:
        options_.cols_ = options_.rows_ = 1;
        // Width left after spacing on both sides and one vertical scroll bar's width, whether or
        // not that bar is shown. For example, client 1000, spacing 10 and bar 16 leave 964; with a
        // 794-pixel page at 100%, the scale is 96400/794, rounded to 121.
        store(ScaleForSize(0, ClientWidth() - 2 * hs - style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
        break;
    case TQxPreviewScaleMode::smScale:
        // Scale mode keeps its computed scale and only limits the visible grid to the configured
        // columns and rows.
        visibleCols_ = std::min(visibleCols_, int(options_.Cols()));
        visibleRows_ = std::min(visibleRows_, int(options_.Rows()));
        break;
    case TQxPreviewScaleMode::smAutoScale:
        // Auto-scale publishes the grid it computed back into the options and recounts the rows
        // for it.
        options_.cols_ = std::uint32_t(visibleCols_);
        options_.rows_ = std::uint32_t(visibleRows_);
        totalRows_ = std::max(ceilDiv(PageCount(), visibleCols_), 1);
        break;
    case TQxPreviewScaleMode::smColsRows:
        // Cols-rows mode chooses the scale at which its configured grid fits the client.
        store(FullPageScale());
        break;
    }
}

// The percentage at which a page fits h by w screen pixels. A zero dimension leaves that side
// unconstrained, both given takes the smaller percentage, and both zero gives 0.
int TQxCustomPreviewControl::ScaleForSize(int h, int w) const {
    int hs = 0, ws = 0;
    if (w != 0) ws = MulDiv(w, 100, MulDiv(deviceInfo_.PhysicalWidth(), ScreenDpiX(), deviceInfo_.LogPixelsX()));
    if (h != 0) hs = MulDiv(h, 100, MulDiv(deviceInfo_.PhysicalHeight(), ScreenDpiY(), deviceInfo_.LogPixelsY()));
    if (w != 0 && h != 0) return std::min(hs, ws);
    return w != 0 ? ws : hs;
}

int TQxCustomPreviewControl::FullPageScale() const {
    const int hs = int(options_.HorzSpacing()), vs = int(options_.VertSpacing());
    // One visible page's cell minus spacing on both sides. For example, client height 800, spacing
    // 10 and one row give 790 - 20 = 770.
    return ScaleForSize((ClientHeight() - vs) / visibleRows_ - 2 * vs, (ClientWidth() - hs) / visibleCols_ - 2 * hs);
}

// Page mode snaps vertical scrolling to whole rows, centres the rows vertically, disables
// horizontal scrolling and draws only whole pages.
bool TQxCustomPreviewControl::IsPageMode() const {
    switch (options_.ScaleMode()) {
    case TQxPreviewScaleMode::smPageWidth: return false;
    case TQxPreviewScaleMode::smScale: return 2 * int(options_.VertSpacing()) + pagePixelHeight_ <= ClientHeight();
    default: return true;
    }
}

// ---- scroll bars ------------------------------------------------------------------------------------

void TQxCustomPreviewControl::ApplyScrollBarPolicy() {
    // scrollBars_ decides which bars exist. hideScrollBars_ decides whether an existing bar hides
    // when not needed or stays shown, disabled while it has no range.
    const bool horz = scrollBars_ == TQxScrollBars::ssHorizontal || scrollBars_ == TQxScrollBars::ssBoth;
    const bool vert = scrollBars_ == TQxScrollBars::ssVertical || scrollBars_ == TQxScrollBars::ssBoth;
    const Qt::ScrollBarPolicy shown = hideScrollBars_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setHorizontalScrollBarPolicy(horz ? shown : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vert ? shown : Qt::ScrollBarAlwaysOff);
}

void TQxCustomPreviewControl::UpdateScrollBars() {
    // Keeps scrollContentsBy from reacting to the range and value changes below.
    settingBars_ = true;
    const int horzMax = std::max(0, virtualWidth_ - ClientWidth());
    // With no pages there is no vertical scrolling, even though one blank sheet is drawn.
    const int vertMax = PageCount() > 0 ? std::max(0, virtualHeight_ - ClientHeight()) : 0;
    horizontalScrollBar()->setRange(0, horzMax);
    verticalScrollBar()->setRange(0, vertMax);
    if (!hideScrollBars_) {
        horizontalScrollBar()->setEnabled(horzMax > 0);
        verticalScrollBar()->setEnabled(vertMax > 0);
    }
    // After a shrink, the stored positions are pulled back into the new ranges, so the view never
    // points past the content.
    horzPos_ = std::clamp(horzPos_, 0, horzMax);
    vertPos_ = std::clamp(vertPos_, 0, vertMax);
    horizontalScrollBar()->setValue(horzPos_);
    verticalScrollBar()->setValue(vertPos_);
    settingBars_ = false;
}

void TQxCustomPreviewControl::scrollContentsBy(int, int) {
    // The bars report positions that the scrolling code set itself; the view follows those only.
    if (settingBars_) return;
    horzPos_ = horizontalScrollBar()->value();
    vertPos_ = verticalScrollBar()->value();
    viewport()->update();
}

// Horizontal steps are a third of a page width for both single and page steps. OnHorzScroll may
// move the target, so it is clamped both before and after the callback.
void TQxCustomPreviewControl::HorzScroll(int action, int thumb) {
    if (IsPageMode()) return;
    const int step = pagePixelWidth_ / 3;
    int target = horzPos_;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub: target = horzPos_ - step; break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd: target = horzPos_ + step; break;
    case QAbstractSlider::SliderMove:
        // A drag that reports the current position changes nothing.
        if (thumb == horzPos_) return;
        target = thumb;
        break;
    case QAbstractSlider::SliderToMinimum: target = 0; break;
    case QAbstractSlider::SliderToMaximum: target = virtualWidth_; break;
    default: return;
    }
    QScrollBar* bar = horizontalScrollBar();
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (OnHorzScroll) OnHorzScroll(this, action, target);
    target = std::clamp(target, bar->minimum(), bar->maximum());
    horzPos_ = target;
    settingBars_ = true;
    // The bar adopts its slider position as its value once actionTriggered returns, so setting it
    // here replaces the bar's own step with the target.
    bar->setSliderPosition(target);
    bar->setValue(target);
    settingBars_ = false;
    if (OnAfterScroll) OnAfterScroll(this);
    RepaintNow();
}

void TQxCustomPreviewControl::VertScroll(int action, int thumb) {
    const bool pageMode = IsPageMode();
    const int row = int(options_.VertSpacing()) + pagePixelHeight_;
    // A step is a whole row in page mode and a third of a row otherwise. For example, page 397 and
    // spacing 10 give 407 or 135; the minimum of 1 applies when the row height is not positive.
    const int step = std::max(1, pageMode ? row : row / 3);
    int target = vertPos_;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub: target = vertPos_ - step; break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd: target = vertPos_ + step; break;
    case QAbstractSlider::SliderMove:
        // In page mode a drag snaps down to a row start. For example, thumb 900 with row 407 gives
        // 900 - 86 = 814.
        target = pageMode ? thumb - thumb % step : thumb;
        if (target == vertPos_) {
            // Keep the thumb where the view is (it snaps to whole rows in page mode).
            settingBars_ = true;
            verticalScrollBar()->setSliderPosition(vertPos_);
            settingBars_ = false;
            return;
        }
        break;
    case QAbstractSlider::SliderToMinimum: target = 0; break;
    case QAbstractSlider::SliderToMaximum: target = virtualHeight_; break;
    default: return;
    }
    ScrollVertTo(target, action);
    // Single, page and end actions hide the hint after the delay. Drags leave it up until
    // sliderReleased.
    if (action != QAbstractSlider::SliderMove) EndScroll();
}

void TQxCustomPreviewControl::ScrollVertTo(int target, int action) {
    QScrollBar* bar = verticalScrollBar();
    // The target is clamped to the bar's range before and after OnVertScroll, which may move it.
    // The hint then shows the final position.
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (OnVertScroll) OnVertScroll(this, action, target);
    target = std::clamp(target, bar->minimum(), bar->maximum());
    vertPos_ = target;
    settingBars_ = true;
    bar->setSliderPosition(target);
    bar->setValue(target);
    settingBars_ = false;
    ShowScrollHint(target);
    if (OnAfterScroll) OnAfterScroll(this);
    RepaintNow();
}

void TQxCustomPreviewControl::EndScroll() {
    HideScrollHintLater();
}

void TQxCustomPreviewControl::ZoomBy(int steps) {
    // Each step multiplies the scale by 1.1, within 10 to 1000 percent. For example, 100 becomes
    // 110 and 100 one step down becomes 90.9, rounded to 91. The switch to smScale and the new
    // scale share one update bracket, so Change runs once.
    const double factor = std::pow(1.1, steps);
    const qint64 scale = std::clamp<qint64>(qRound64(options_.Scale() * factor), 10, 1000);
    BeginUpdate();
    options_.SetScaleMode(TQxPreviewScaleMode::smScale);
    // A step always changes the scale, however small it is.
    options_.SetScale(std::uint32_t(scale == options_.Scale() ? std::max<qint64>(10, scale + (steps > 0 ? 1 : -1)) : scale));
    EndUpdate();
}

void TQxCustomPreviewControl::wheelEvent(QWheelEvent* event) {
    // With Ctrl, one event is one zoom step, whatever the size of its delta.
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        if (delta != 0) ZoomBy(delta > 0 ? 1 : -1);
        event->accept();
        return;
    }
    // With nothing to scroll, the event is ignored so that the parent can take it.
    if (verticalScrollBar()->maximum() == 0) {
        event->ignore();
        return;
    }
    const int delta = event->angleDelta().y();
    // A negative or zero delta scrolls down and a positive one scrolls up, by the same row-based
    // step VertScroll uses.
    const int action = delta < 1 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub;
    const int row = int(options_.VertSpacing()) + pagePixelHeight_;
    const int step = std::max(1, IsPageMode() ? row : row / 3);
    ScrollVertTo(action == QAbstractSlider::SliderPageStepAdd ? vertPos_ + step : vertPos_ - step, action);
    RepaintNow();
    HideScrollHintLater();
    event->accept();
}

// ---- scroll hint -----------------------------------------------------------------------------------

QLabel* TQxCustomPreviewControl::HintWindow() {
    return sharedHint();
}

void TQxCustomPreviewControl::ShowScrollHint(int position) {
    // OnScrollHint supplies the text, and empty text shows no hint.
    if (!OnScrollHint) return;
    QString text;
    OnScrollHint(this, position, text);
    if (text.isEmpty()) return;
    QPointer<QLabel>& hint = sharedHint();
    if (!hint) {
        // A parentless tool-tip window, so it can float above the viewport. The palette is set
        // only while the label is hidden.
        hint = new QLabel(nullptr, Qt::ToolTip);
        hint->setObjectName(QStringLiteral("QxScrollHint"));
        hint->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (hint->isHidden()) {
        QPalette palette = hint->palette();
        palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
        palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
        hint->setPalette(palette);
        hint->setAutoFillBackground(true);
    }
    const QFontMetrics metrics(hint->font());
    const int textWidth = metrics.horizontalAdvance(text);
    // The right edge lands 6 px inside the viewport, at the cursor's height. For example, text
    // width 60 in a client 800 wide gives x 728 and width 66, so the label ends at 794.
    const QPoint topLeft(ClientWidth() - textWidth - 12, viewport()->mapFromGlobal(QCursor::pos()).y() - 4);
    hint->setText(text);
    hint->setGeometry(QRect(viewport()->mapToGlobal(topLeft), QSize(textWidth + 6, metrics.height() + 4)));
    hint->show();
    // Painted at once so that the hint follows a drag without waiting for the event loop.
    hint->repaint();
}

void TQxCustomPreviewControl::HideScrollHintLater() {
    hintTimer_.start();
}

// ---- rows ---------------------------------------------------------------------------------------------

int TQxCustomPreviewControl::TopRow() const {
    const int row = int(options_.VertSpacing()) + pagePixelHeight_;
    if (row <= 0) return 0;
    // A row scrolled partly out of view counts as passed. For example, with row 407, position 500
    // gives top row 2 and position 407 gives 1. The result is capped at the last row.
    const int top = vertPos_ / row + (vertPos_ % row != 0 ? 1 : 0);
    return std::min(top, totalRows_ - 1);
}

void TQxCustomPreviewControl::SetTopRow(int row) {
    // The row is clamped to 0 through totalRows_ - 1, and the view jumps straight to that row's
    // start, without OnVertScroll or a hint.
    const int r = std::max(std::min(row, totalRows_ - 1), 0);
    vertPos_ = r * (int(options_.VertSpacing()) + pagePixelHeight_);
    settingBars_ = true;
    verticalScrollBar()->setValue(vertPos_);
    settingBars_ = false;
    RepaintNow();
}

void TQxCustomPreviewControl::First() {
    SetTopRow(0);
}

void TQxCustomPreviewControl::Prior() {
    SetTopRow(TopRow() - 1);
}

void TQxCustomPreviewControl::Next() {
    SetTopRow(TopRow() + 1);
}

void TQxCustomPreviewControl::Last() {
    // Asks for one row past the end and relies on SetTopRow's clamp to land on the last row.
    SetTopRow(totalRows_);
}

void TQxCustomPreviewControl::resizeEvent(QResizeEvent*) {
    // Resizes caused by bars appearing during UpdateScrollBars are ignored.
    if (settingBars_) return;
    // The top row is read before Change rescales, and in page mode it is restored so that the same
    // row stays at the top.
    const int top = TopRow();
    Change();
    if (IsPageMode()) SetTopRow(top);
}

// ---- properties ----------------------------------------------------------------------------------------

void TQxCustomPreviewControl::SetSelectedPage(int page) {
    // Only a real change repaints.
    if (selectedPage_ == page) return;
    selectedPage_ = page;
    viewport()->update();
}

void TQxCustomPreviewControl::SetScrollBars(TQxScrollBars bars) {
    scrollBars_ = bars;
    ApplyScrollBarPolicy();
    Change();
}

void TQxCustomPreviewControl::SetHideScrollBars(bool hide) {
    hideScrollBars_ = hide;
    ApplyScrollBarPolicy();
    Change();
}

void TQxCustomPreviewControl::SetColor(platform::ColorValue color) {
    color_ = color;
    viewport()->update();
}

void TQxCustomPreviewControl::SetSingleBorder(bool single) {
    setFrameStyle(single ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

// ---- painting ------------------------------------------------------------------------------------------

void TQxCustomPreviewControl::paintEvent(QPaintEvent*) {
    // Inside an update bracket nothing is drawn. WA_OpaquePaintEvent means nothing is erased
    // either, so the viewport keeps its last picture.
    if (updateCount_ > 0) return;
    const QSize size = viewport()->size();
    // The whole frame is drawn into a pixmap the size of the viewport and then copied to the
    // screen in one step.
    if (backBuffer_.size() != size) backBuffer_ = QPixmap(size);
    {
        QPainter buffer(&backBuffer_);
        DrawPreview(buffer, QPoint(horzPos_, vertPos_));
    }
    QPainter screen(viewport());
    screen.drawPixmap(0, 0, backBuffer_);
}

QPoint TQxCustomPreviewControl::PageOrigin(QPoint origin) const {
    const int hs = int(options_.HorzSpacing()), vs = int(options_.VertSpacing());
    // The grid is centred horizontally, at least one spacing from the left, less the scroll
    // position. For example, client 1000, spacing 10, two pages of 300: (1000 - 620)/2 = 190.
    // Vertical centring happens only in page mode.
    const int dx = std::max(hs, (ClientWidth() - (hs + pagePixelWidth_) * visibleCols_) / 2) - origin.x();
    const int dy = IsPageMode() ? std::max(vs, (ClientHeight() - (vs + pagePixelHeight_) * visibleRows_) / 2) - origin.y()
                                : vs - origin.y();
    return {dx, dy};
}

void TQxCustomPreviewControl::DrawPreview(QPainter& canvas, QPoint origin) {
    const int hs = int(options_.HorzSpacing()), vs = int(options_.VertSpacing());
    const int cw = ClientWidth(), ch = ClientHeight();
    const bool pageMode = IsPageMode();
    const QPoint d = PageOrigin(origin);
    const QPalette& palette = this->palette();
    const QColor windowText = platform::resolveColor(platform::clWindowText, palette);
    canvas.fillRect(QRect(QPoint(0, 0), viewport()->size()), platform::resolveColor(color_, palette));
    const int pageCount = PageCount();
    // Grid cells past the last page are skipped. In page mode only sheets lying wholly inside the
    // client are drawn; otherwise any overlap is enough. With zero pages, index 0 passes, so one
    // blank sheet is shown.
    const auto visible = [&](int index, const QRect& sheet) {
        if (index >= pageCount && pageCount > 0) return false;
        const int right = sheet.left() + sheet.width(), bottom = sheet.top() + sheet.height();
        if (pageMode) return sheet.left() >= 0 && sheet.top() >= 0 && right <= cw && bottom <= ch;
        return sheet.left() < cw && sheet.top() < ch && right > 0 && bottom > 0;
    };
    // The page count is only an upper bound on the rows; the break below usually ends the loop
    // first.
    for (int r = 0; r <= std::max(0, pageCount - 1); ++r) {
        QRect sheet = screenPageRect_.translated(d.x(), (vs + pagePixelHeight_) * r + d.y());
        QRect print = screenPrintRect_.translated(d.x(), (vs + pagePixelHeight_) * r + d.y());
        if (sheet.top() > ch) break;  // this row and every later one lie below the client area
        for (int j = 0; j < visibleCols_; ++j) {
            const int i = r * visibleCols_ + j;
            if (visible(i, sheet)) {
                // Order matters, since each layer covers the one before: shadow, sheet colour,
                // content, frame, selection, margins.
                DrawShadow(canvas, sheet);
                canvas.fillRect(sheet, platform::resolveColor(options_.Color(), palette));
                if (i < pageCount) DrawPage(canvas, i, sheet, print);
                canvas.setBrush(Qt::NoBrush);
                canvas.setPen(QPen(windowText, 1));
                canvas.drawRect(outline(sheet));
                if (i == selectedPage_ && selection_.Visible()) {
                    QPen pen(platform::resolveColor(selection_.Color(), palette), selection_.Width());
                    pen.setJoinStyle(Qt::MiterJoin);
                    canvas.setPen(pen);
                    canvas.drawRect(outline(sheet));
                    canvas.setPen(QPen(windowText, 1));
                }
                // The dotted print-area frame is drawn only where the print area differs from the
                // sheet.
                if (options_.DrawMargins() && print != sheet) {
                    canvas.setPen(QPen(windowText, 1, Qt::DotLine));
                    canvas.drawRect(outline(print));
                    canvas.setPen(QPen(windowText, 1));
                }
                // The blank sheet shown for an empty preview is the only thing drawn.
                if (pageCount == 0) return;
            }
            sheet.translate(hs + pagePixelWidth_, 0);
            print.translate(hs + pagePixelWidth_, 0);
        }
    }
}

void TQxCustomPreviewControl::DrawShadow(QPainter& canvas, const QRect& sheet) {
    const int offset = options_.Shadow().Offset();
    // The shadow is the sheet shifted down and right by the offset, drawn first so that the sheet
    // covers all but its edge. Offset 0 draws none.
    if (offset == 0) return;
    canvas.fillRect(sheet.translated(offset, offset), platform::resolveColor(options_.Shadow().Color(), palette()));
}

void TQxCustomPreviewControl::DrawPage(QPainter& canvas, int index, const QRect& sheet, const QRect& print) {
    const double width = deviceInfo_.PhysicalWidth(), height = deviceInfo_.PhysicalHeight();
    if (width > 0 && height > 0) {
        canvas.save();
        canvas.setClipRect(print);
        canvas.translate(print.topLeft());
        // Device pixels map onto the on-screen print rectangle. For example, 397/4960 is about
        // 0.08 per axis. A zero-sized device skips the content but still calls OnDrawPreviewPage.
        canvas.scale(print.width() / width, print.height() / height);
        DrawPageContent(canvas, index);
        canvas.restore();
    }
    if (OnDrawPreviewPage) OnDrawPreviewPage(this, index, &canvas, sheet, print);
}

// ---- hit test, mouse, keyboard ------------------------------------------------------------------------

int TQxCustomPreviewControl::PageAt(QPoint point, bool existingOnly) const {
    // The hit test walks the same grid DrawPreview uses, row by row, until a row starts below the
    // client. It returns grid indexes of empty cells too unless existingOnly is set.
    const int hs = int(options_.HorzSpacing()), vs = int(options_.VertSpacing());
    const QPoint d = PageOrigin(QPoint(horzPos_, vertPos_));
    for (int r = 0;; ++r) {
        QRect cell = screenPageRect_.translated(d.x(), (vs + pagePixelHeight_) * r + d.y());
        const int rowTop = cell.top();
        for (int j = 0; j < visibleCols_; ++j) {
            if (cell.contains(point)) {
                const int i = r * visibleCols_ + j;
                return existingOnly && i >= PageCount() ? -1 : i;
            }
            cell.translate(hs + pagePixelWidth_, 0);
        }
        if (rowTop > ClientHeight() || pagePixelHeight_ + vs <= 0) return -1;
    }
}

void TQxCustomPreviewControl::mousePressEvent(QMouseEvent* event) {
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    // Only existing pages can be selected. A click on spacing or an empty cell keeps the current
    // selection.
    const int page = PageAt(event->position().toPoint(), true);
    if (page >= 0) SetSelectedPage(page);
}

bool TQxCustomPreviewControl::event(QEvent* event) {
    // The control takes every key while it has the focus: Tab, arrows, Enter and Escape move no focus
    // and press no dialog button. Its own keys scroll and scale the view, as in any document viewer.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers() & Qt::ControlModifier;
        if (control && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Equal)) ZoomBy(1);
        else if (control && key->key() == Qt::Key_Minus) ZoomBy(-1);
        else if (!control) {
            switch (key->key()) {
            case Qt::Key_PageUp: VertScroll(QAbstractSlider::SliderPageStepSub, vertPos_); break;
            case Qt::Key_PageDown: VertScroll(QAbstractSlider::SliderPageStepAdd, vertPos_); break;
            case Qt::Key_Up:
                // Arrow keys move by a tenth of the client height rather than a row. For example,
                // a client 600 tall moves 60 px.
                ScrollVertTo(vertPos_ - std::max(1, ClientHeight() / 10), QAbstractSlider::SliderSingleStepSub);
                EndScroll();
                break;
            case Qt::Key_Down:
                ScrollVertTo(vertPos_ + std::max(1, ClientHeight() / 10), QAbstractSlider::SliderSingleStepAdd);
                EndScroll();
                break;
            case Qt::Key_Left: HorzScroll(QAbstractSlider::SliderSingleStepSub, horzPos_); break;
            case Qt::Key_Right: HorzScroll(QAbstractSlider::SliderSingleStepAdd, horzPos_); break;
            case Qt::Key_Home: VertScroll(QAbstractSlider::SliderToMinimum, 0); break;
            case Qt::Key_End: VertScroll(QAbstractSlider::SliderToMaximum, 0); break;
            default: break;
            }
        }
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

// ---- printing ---------------------------------------------------------------------------------------------

void TQxCustomPreviewControl::PrintPages(IPreviewPrintTarget* target, int StartIndex, int EndIndex, int Copies,
                                         bool Collate) {
    // No target, or a job already running, prints nothing.
    if (!target || target->Printing()) return;
    const int count = PageCount();
    // An index out of range means the last page. For example, with 5 pages, Start -1 and End 10
    // both become 4, so only page 4 prints. With no pages, both become -1 and the function
    // returns.
    if (StartIndex < 0 || StartIndex >= count) StartIndex = count - 1;
    if (EndIndex < 0 || EndIndex >= count) EndIndex = count - 1;
    if (Copies < 1) Copies = 1;
    if (StartIndex < 0 || EndIndex < 0) return;

    std::vector<int> sequence;
    // A start after the end prints backwards: 3 to 1 gives 3, 2, 1.
    const int direction = StartIndex <= EndIndex ? 1 : -1;
    for (int i = StartIndex;; i += direction) {
        sequence.push_back(i);
        if (i == EndIndex) break;
    }
    std::vector<int> output;
    // Collated copies repeat the whole run (1, 2, 1, 2); uncollated copies repeat each page (1, 1,
    // 2, 2).
    if (Collate) {
        for (int copy = 0; copy < Copies; ++copy) output.insert(output.end(), sequence.begin(), sequence.end());
    } else {
        for (int i : sequence) output.insert(output.end(), std::size_t(Copies), i);
    }
    bool first = true;
    for (int i : output) {
        // An abort is checked before each page, and a running document is still ended.
        if (target->Aborted()) {
            if (target->Printing()) target->EndDoc();
            return;
        }
        // The first page starts the document and each later page starts a new sheet.
        if (first) target->BeginDoc();
        else target->NewPage();
        first = false;
        QPainter& canvas = *target->Canvas();
        canvas.save();
        // A page measured on another device than the target (the Screen reference) keeps its size on
        // paper: one reference-device inch is one inch of the target.
        const std::optional<QSize> ppi = target->PixelsPerInch();
        // Without a resolution from the target, pages print unscaled. For example, a 600 dpi
        // printer with a 96 dpi reference gives 6.25.
        const double scaleX = ppi && ppi->width() > 0 ? double(ppi->width()) / deviceInfo_.LogPixelsX() : 1.0;
        const double scaleY = ppi && ppi->height() > 0 ? double(ppi->height()) / deviceInfo_.LogPixelsY() : 1.0;
        // A page's picture begins at the print rectangle this control shows on the sheet; on paper it
        // goes to the same place, never nearer the edge than the printer can print.
        if (const std::optional<QPoint> printable = target->PrintableOffset())
            canvas.translate(std::max(0.0, deviceInfo_.OffsetLeft() * scaleX - printable->x()),
                             std::max(0.0, deviceInfo_.OffsetTop() * scaleY - printable->y()));
        // The translation above is applied before this scale, so the offset is in target pixels
        // while the page content is in reference pixels.
        canvas.scale(scaleX, scaleY);
        DrawPageContent(canvas, i);
        canvas.restore();
    }
    if (target->Printing()) target->EndDoc();
}
