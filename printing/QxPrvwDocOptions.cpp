// The preview control's companions: the reference device, the page options with their shadow, and
// the look of the selection frame.
#include "printing/QxPrvwDoc.h"

#include "platform/printer/printer.h"

#include <cmath>

// ---- TQxDeviceInfo --------------------------------------------------------------------------------

TQxDeviceInfo::TQxDeviceInfo(std::function<void()> changed) : changed_(std::move(changed)) {
    // A one-pixel image is enough: MeasuringDevice only reads and sets its resolution, never its
    // pixels.
    defaultDevice_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
}

void TQxDeviceInfo::set(std::uint32_t& field, std::uint32_t value) {
    // Storing an equal value does nothing, so a setter that repeats a value raises no
    // notification.
    if (field == value) return;
    field = value;
    if (changed_) changed_();
}

void TQxDeviceInfo::applyDefaults() {
    // Stores the A4-at-300-dpi values without notifying; SetDefaults and SetDefaultsForSheet
    // notify once afterwards, and the reference handle is left as it is.
    logPixelsX_ = logPixelsY_ = 300;
    physicalWidth_ = 2480;
    physicalHeight_ = 3507;
    pageWidth_ = 2400;
    pageHeight_ = 3281;
    offsetLeft_ = offsetTop_ = offsetRight_ = offsetBottom_ = 40;
}

void TQxDeviceInfo::SetDefaults() {
    applyDefaults();
    if (changed_) changed_();
}

void TQxDeviceInfo::SetDefaultsForSheet(const QSizeF& sheet) {
    // The strips below are computed after this reset and before the sheet size replaces the
    // physical size, so they always come from the A4 defaults.
    applyDefaults();
    // Whole pixels of the sheet, as a device counts them (an A4 sheet is 2480 x 3507).
    const auto pixels = [](double points, std::uint32_t perInch) {
        // Points to pixels at the given resolution: 595.28 points at 300 dpi is 2480.33, floored
        // to 2480. The small epsilon keeps a product that should be whole from flooring one pixel
        // low, and the result is at least 1.
        return std::uint32_t(std::max(1.0, std::floor(points * perInch / 72.0 + 1e-6)));
    };
    const std::uint32_t width = pixels(sheet.width(), logPixelsX_);
    const std::uint32_t height = pixels(sheet.height(), logPixelsY_);
    // The A4 defaults' printable area leaves these strips unprintable; any other sheet leaves the same.
    const std::uint32_t strip = physicalWidth_ - pageWidth_, band = physicalHeight_ - pageHeight_;
    physicalWidth_ = width;
    physicalHeight_ = height;
    pageWidth_ = width > strip ? width - strip : width;
    pageHeight_ = height > band ? height - band : height;
    if (changed_) changed_();
}

void TQxDeviceInfo::SetReferenceHandle(QPaintDevice* device) {
    // A null device falls back to the defaults, which notify once; any earlier reference device is
    // forgotten.
    referenceHandle_ = device;
    if (!device) {
        SetDefaults();
        return;
    }
    const platform::DeviceCaps caps = platform::deviceCaps(*device);
    logPixelsX_ = std::uint32_t(caps.logPixelsX);
    logPixelsY_ = std::uint32_t(caps.logPixelsY);
    pageWidth_ = std::uint32_t(caps.horzRes);
    pageHeight_ = std::uint32_t(caps.vertRes);
    // The physical size is never smaller than the printable size, so the subtractions below stay
    // at zero or above.
    physicalWidth_ = std::max(pageWidth_, std::uint32_t(caps.physicalWidth));
    physicalHeight_ = std::max(pageHeight_, std::uint32_t(caps.physicalHeight));
    offsetLeft_ = std::uint32_t(caps.physicalOffsetX);
    offsetTop_ = std::uint32_t(caps.physicalOffsetY);
    // When the page fills the sheet, the right offset mirrors the left one. Otherwise it is what
    // remains: a physical width of 2550, a page width of 2400 and a left offset of 75 give 75.
    offsetRight_ = pageWidth_ == physicalWidth_
                       ? offsetLeft_
                       : std::uint32_t(std::max<qint64>(0, qint64(physicalWidth_) - pageWidth_ - offsetLeft_));
    offsetBottom_ = pageHeight_ == physicalHeight_
                        ? offsetTop_
                        : std::uint32_t(std::max<qint64>(0, qint64(physicalHeight_) - pageHeight_ - offsetTop_));
    // Notifies once after all fields are set, even if none of them changed.
    if (changed_) changed_();
}

QPaintDevice* TQxDeviceInfo::MeasuringDevice() {
    if (referenceHandle_) return referenceHandle_;
    // Logical dpi as dots per metre: 300 / 0.0254 = 11811.02, rounded to 11811. The image is
    // touched only when its resolution differs.
    const int dotsPerMeterX = qRound(logPixelsX_ / 0.0254);
    const int dotsPerMeterY = qRound(logPixelsY_ / 0.0254);
    if (defaultDevice_.dotsPerMeterX() != dotsPerMeterX) defaultDevice_.setDotsPerMeterX(dotsPerMeterX);
    if (defaultDevice_.dotsPerMeterY() != dotsPerMeterY) defaultDevice_.setDotsPerMeterY(dotsPerMeterY);
    return &defaultDevice_;
}

int TQxDeviceInfo::InchToXPixels(double inches) const {
    // std::nearbyint follows the current floating-point rounding mode, which is
    // round-to-nearest-even by default.
    return int(std::nearbyint(inches * logPixelsX_));
}

int TQxDeviceInfo::InchToYPixels(double inches) const {
    return int(std::nearbyint(inches * logPixelsY_));
}

// ---- options --------------------------------------------------------------------------------------

void TQxPageShadow::SetColor(platform::ColorValue color) {
    if (color_ == color) return;
    color_ = color;
    if (changed_) changed_();
}

void TQxPageShadow::SetOffset(int offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    if (changed_) changed_();
}

TQxPreviewPageOptions::TQxPreviewPageOptions(std::function<void()> changed, std::function<void()> scaleModeChanged)
    : changed_(std::move(changed)), scaleModeChanged_(std::move(scaleModeChanged)), shadow_([this] { this->changed(); }) {}

void TQxPreviewPageOptions::changed() {
    if (changed_) changed_();
}

void TQxPreviewPageOptions::SetColor(platform::ColorValue color) {
    if (color_ == color) return;
    color_ = color;
    changed();
}

void TQxPreviewPageOptions::SetCols(std::uint32_t cols) {
    cols = std::max<std::uint32_t>(1, cols);
    if (cols_ == cols) return;
    cols_ = cols;
    changed();
}

void TQxPreviewPageOptions::SetRows(std::uint32_t rows) {
    // Unlike SetCols, 0 is stored as given; Rows() reads it as 1.
    if (rows_ == rows) return;
    rows_ = rows;
    changed();
}

std::uint32_t TQxPreviewPageOptions::HorzSpacing() const {
    // The absolute offset counts, so a shadow offset of -10 with a spacing of 8 reads as 10.
    return std::max<std::uint32_t>(std::uint32_t(std::abs(shadow_.Offset())), horzSpacing_);
}

void TQxPreviewPageOptions::SetHorzSpacing(std::uint32_t spacing) {
    if (horzSpacing_ == spacing) return;
    horzSpacing_ = spacing;
    changed();
}

std::uint32_t TQxPreviewPageOptions::VertSpacing() const {
    return std::max<std::uint32_t>(std::uint32_t(std::abs(shadow_.Offset())), vertSpacing_);
}

void TQxPreviewPageOptions::SetVertSpacing(std::uint32_t spacing) {
    if (vertSpacing_ == spacing) return;
    vertSpacing_ = spacing;
    changed();
}

void TQxPreviewPageOptions::SetDrawMargins(bool draw) {
    if (drawMargins_ == draw) return;
    drawMargins_ = draw;
    changed();
}

void TQxPreviewPageOptions::SetScale(std::uint32_t scale) {
    scale = std::max<std::uint32_t>(1, scale);
    if (scale_ == scale) return;
    scale_ = scale;
    changed();
}

void TQxPreviewPageOptions::SetScaleMode(TQxPreviewScaleMode mode) {
    // Only the scale-mode callback is notified here, not the general options callback.
    if (scaleMode_ == mode) return;
    scaleMode_ = mode;
    if (scaleModeChanged_) scaleModeChanged_();
}

void TQxPreviewSelection::SetColor(platform::ColorValue color) {
    if (color_ == color) return;
    color_ = color;
    if (changed_) changed_();
}

void TQxPreviewSelection::SetWidth(int width) {
    if (width_ == width) return;
    width_ = width;
    if (changed_) changed_();
}

// Selection setters notify only when the stored value actually changes.
void TQxPreviewSelection::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (changed_) changed_();
}
