// The ruler's properties with their rules, the handle drags and the margin drags.
#include "ruler/QxRuler.h"

#include "ruler/QxRulerHandle.h"
#include "ruler/guideline.h"

#include <QMouseEvent>

#include <cstdlib>

using rulershapes::HandleShape;

namespace {
// Within this distance of a margin line (|x - line| < 3) the mouse grabs the margin.
constexpr int kMarginGrab = 3;
// A handle's x is its left edge; its tip, which the guide line follows, lies this far to the
// right.
constexpr int kTipOffset = 4;  // a handle's tip, from its left edge
}  // namespace

// With the defaults here (width 300, borders 5, margins 30 and 20), the left margin line is at 35
// and the right one at 275. The left handles therefore start at x 31 and the right handle at 271.
// resize must come before these moves because RightMarginLine reads width().
TQxRuler::TQxRuler(QWidget* parent) : QWidget(parent) {
    QFont font(QStringLiteral("Small Fonts"));
    font.setPointSize(7);
    setFont(font);
    resize(300, 25);
    left_ = new TQxRulerHandle(*this, TIndentID::riLeft, HandleShape::PointingUp, 8);
    first_ = new TQxRulerHandle(*this, TIndentID::riFirst, HandleShape::PointingDown, 8);
    right_ = new TQxRulerHandle(*this, TIndentID::riRight, HandleShape::PointingUp, 8);
    bothLeft_ = new TQxRulerHandle(*this, TIndentID::riBothLeft, HandleShape::BothLeft, 7);
    // Until the owner places them, the tips stand on the margin lines.
    const int leftX = LeftMarginLine() - kTipOffset;
    first_->move(leftX, 0);
    left_->move(leftX, 0);
    bothLeft_->move(leftX, 0);
    right_->move(RightMarginLine() - kTipOffset, 0);
    PlaceHandlesVertically();
    setMouseTracking(true);  // the resize cursor over the margin lines
}

// guide_ is a QPointer: once the overlay is gone it reads null, and deleting null does nothing.
TQxRuler::~TQxRuler() { delete guide_; }

QWidget* TQxRuler::Handle(TIndentID id) const {
    switch (id) {
    case TIndentID::riFirst: return first_;
    case TIndentID::riLeft: return left_;
    case TIndentID::riRight: return right_;
    case TIndentID::riBothLeft: return bothLeft_;
    }
    // Reached only for a TIndentID value outside the four named ones.
    return nullptr;
}

// ---- simple properties ---------------------------------------------------------------------------

void TQxRuler::SetRulerTab(int value) {
    if (value >= 1 && value <= 255) rulerTab_ = TRulerTab(value);
}

void TQxRuler::SetTabDist(int value) {
    if (value < 1 || value > 30000 || value == tabDist_) return;
    tabDist_ = TRulerTabdist(value);
    update();
}

void TQxRuler::SetFactor(int value) {
    if (value < 1 || value > 30000 || value == factor_) return;
    factor_ = TRulerFactor(value);
    update();
}

void TQxRuler::SetZoom(double factor) {
    // Written in negated form so that NaN is refused as well.
    if (!(factor >= 0.1 && factor <= 10) || factor == zoom_) return;
    zoom_ = factor;
    update();
}

namespace {
template <typename T>
bool changeValue(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void TQxRuler::SetBorderLeft(int value) {
    if (changeValue(borderLeft_, value)) update();
}
void TQxRuler::SetBorderUp(int value) {
    if (changeValue(borderUp_, value)) update();
}
void TQxRuler::SetBorderDown(int value) {
    if (changeValue(borderDown_, value)) update();
}
void TQxRuler::SetBorderRight(int value) {
    if (changeValue(borderRight_, value)) update();
}
void TQxRuler::SetShowSmallLines(bool on) {
    if (changeValue(showSmallLines_, on)) update();
}
void TQxRuler::SetShowLargeLines(bool on) {
    if (changeValue(showLargeLines_, on)) update();
}
void TQxRuler::SetShowNumbers(bool on) {
    if (changeValue(showNumbers_, on)) update();
}
void TQxRuler::SetShowMarginHandlers(bool on) {
    if (changeValue(showMarginHandlers_, on)) update();
}
void TQxRuler::SetColor(platform::ColorValue color) {
    if (changeValue(color_, color)) update();
}
void TQxRuler::SetFontColor(platform::ColorValue color) {
    if (changeValue(fontColor_, color)) update();
}

void TQxRuler::SetShowIndents(bool on) {
    if (!changeValue(showIndents_, on)) return;
    for (QWidget* handle : {left_, first_, right_, bothLeft_}) handle->setVisible(on);
    update();
}

// ---- handle positions --------------------------------------------------------------------------

int TQxRuler::IndentFirst() const { return first_->x(); }
int TQxRuler::IndentLeft() const { return left_->x(); }
int TQxRuler::IndentRight() const { return right_->x(); }

// The rules the first-line and left handles share: compared with the right handle only.
bool TQxRuler::AcceptsLeftSide(int value, int current) const {
    // With the right handle at 271 and a minimum distance of 50, a value of 221 is refused (a gap
    // of exactly 50) and 220 is accepted. On a 300-pixel ruler the value must also stay below 296.
    return value != current && value >= 0 && value < width() - 4 && IndentRight() - value > minIndentDist_;
}

void TQxRuler::MoveHandleX(TQxRulerHandle& handle, int x) { handle.move(x, handle.y()); }

void TQxRuler::SetIndentFirst(int value) {
    if (!AcceptsLeftSide(value, IndentFirst())) return;
    MoveHandleX(*first_, value);
    if (handleDrag_) RaiseIndent(OnIndentDrag, TIndentID::riFirst);
}

void TQxRuler::SetIndentLeft(int value) {
    if (!AcceptsLeftSide(value, IndentLeft())) return;
    // The both-left handle moves first, so both left handles always stand at the same x.
    MoveHandleX(*bothLeft_, value);
    MoveHandleX(*left_, value);
    if (handleDrag_) RaiseIndent(OnIndentDrag, TIndentID::riLeft);
}

void TQxRuler::SetIndentRight(int value) {
    // With both left handles at 31 and a minimum distance of 50, the right handle must stay above
    // 81.
    if (value == IndentRight() || value < 0 || value >= width() - 4 || value - IndentLeft() <= minIndentDist_ ||
        value - IndentFirst() <= minIndentDist_)
        return;
    MoveHandleX(*right_, value);
    if (handleDrag_) RaiseIndent(OnIndentDrag, TIndentID::riRight);
}

void TQxRuler::IncreaseIndent() {
    // Each side is checked under its own rules, so the first-line handle can move while the left
    // one is refused. With a step of 10, both go from 31 to 41.
    SetIndentLeft(bothLeft_->x() + rulerTab_);
    SetIndentFirst(first_->x() + rulerTab_);
    RaiseIndent(OnIndentChange, TIndentID::riBothLeft);
}

void TQxRuler::DecreaseIndent() {
    SetIndentLeft(bothLeft_->x() - rulerTab_);
    SetIndentFirst(first_->x() - rulerTab_);
    RaiseIndent(OnIndentChange, TIndentID::riBothLeft);
}

// ---- margins -------------------------------------------------------------------------------------

void TQxRuler::SetMarginLeft(int value) {
    if (value == marginLeft_ || value < 0 || value > width() - marginRight_ - borderRight_ - borderLeft_) return;
    // The handles move by the margin's change before marginLeft_ is updated. For example, a margin
    // going from 30 to 40 moves handles at 31 to 41, each only where its rules allow.
    const int shift = value - marginLeft_;
    SetIndentFirst(IndentFirst() + shift);
    SetIndentLeft(IndentLeft() + shift);
    marginLeft_ = value;
    update();
    if (leftMarginDrag_) RaiseMargin(OnMarginDrag, TMarginID::rmLeft);
}

void TQxRuler::SetMarginRight(int value) {
    if (value == marginRight_ || value < 0 || value > width() - marginLeft_ - borderLeft_ - borderRight_) return;
    // A wider right margin pulls the right handle left by the same amount: going from 20 to 30
    // moves it from 271 to 261.
    SetIndentRight(IndentRight() + marginRight_ - value);
    marginRight_ = value;
    update();
    if (rightMarginDrag_) RaiseMargin(OnMarginDrag, TMarginID::rmRight);
}

// ---- events --------------------------------------------------------------------------------------

void TQxRuler::RaiseIndent(const TIndentEvent& event, TIndentID id) {
    // Events are optional; an unassigned handler is skipped.
    if (event) event(this, id);
}

void TQxRuler::RaiseMargin(const TMarginEvent& event, TMarginID id) {
    if (event) event(this, id);
}

// ---- handle drags ----------------------------------------------------------------------------------

int TQxRuler::SnappedTarget(int handleX, int mouseX) const {
    // handleX + mouseX is the mouse in ruler pixels, and subtracting the press offset gives the
    // edge the handle would have. That edge is snapped to the step: a handle at 31 pressed at 4,
    // with the mouse now at 12, targets 39, which snaps to 30. A target of -7 becomes 0.
    return (handleX + mouseX - grabOffset_) / rulerTab_ * rulerTab_;  // truncates toward zero
}

void TQxRuler::HandlePressed(TQxRulerHandle& handle, Qt::MouseButton button, int mouseX) {
    // A press that follows a double click starts no drag; it only clears the flag.
    if (button == Qt::LeftButton && !doubleClick_) {
        handleDrag_ = true;
        grabOffset_ = mouseX;
        // Press-time positions, kept for the ghost outlines painted during the drag.
        pressFirstX_ = first_->x();
        pressRightX_ = right_->x();
        pressBothLeftX_ = bothLeft_->x();
        InvertGuideLine(handle.x() + kTipOffset);
        RaiseIndent(OnIndentClick, handle.Id());
    }
    doubleClick_ = false;
}

void TQxRuler::HandleMoved(TQxRulerHandle& handle, int mouseX) {
    if (!handleDrag_) return;
    // The old tip is read before the move, so the guide line can be erased there.
    const int oldTip = handle.x() + kTipOffset;
    const int target = SnappedTarget(handle.x(), mouseX);
    switch (handle.Id()) {
    case TIndentID::riFirst: SetIndentFirst(target); break;
    case TIndentID::riLeft: SetIndentLeft(target); break;
    case TIndentID::riRight: SetIndentRight(target); break;
    case TIndentID::riBothLeft:
        // The both-left handle drags as the left side: OnIndentDrag is raised for riLeft and then
        // riFirst, never for riBothLeft. For example, with an offset of 4 and the mouse at 14, a
        // left handle at 31 targets 40 and a first-line handle at 51 targets 60.
        SetIndentLeft(target);
        // The first-line handle follows the same mouse movement, snapped on its own.
        SetIndentFirst(SnappedTarget(first_->x(), mouseX));
        break;
    }
    MoveGuideLine(oldTip, handle.x() + kTipOffset);
}

void TQxRuler::HandleReleased(TQxRulerHandle& handle, Qt::MouseButton button) {
    if (button != Qt::LeftButton || !handleDrag_) return;
    // Inverting again at the tip erases the line drawn at the press or by the last move.
    InvertGuideLine(handle.x() + kTipOffset);
    update();  // removes the ghost outlines
    // The flag is cleared before the queued paint runs, so that paint draws no ghosts.
    handleDrag_ = false;
    RaiseIndent(OnIndentChange, handle.Id());
}

void TQxRuler::HandleDoubleClicked(TQxRulerHandle& handle) {
    doubleClick_ = true;
    RaiseIndent(OnIndentDblClick, handle.Id());
}

// ---- margin drags ----------------------------------------------------------------------------------

void TQxRuler::mousePressEvent(QMouseEvent* event) {
    if (!showMarginHandlers_ || event->button() != Qt::LeftButton) return;
    const int x = int(event->position().x());
    // When the mouse is near both lines, the left margin wins.
    if (std::abs(x - LeftMarginLine()) < kMarginGrab) {
        leftMarginDrag_ = true;
        InvertGuideLine(LeftMarginLine());
        RaiseMargin(OnMarginClick, TMarginID::rmLeft);
    } else if (std::abs(x - RightMarginLine()) < kMarginGrab) {
        rightMarginDrag_ = true;
        InvertGuideLine(RightMarginLine());
        RaiseMargin(OnMarginClick, TMarginID::rmRight);
    }
}

void TQxRuler::mouseMoveEvent(QMouseEvent* event) {
    if (!showMarginHandlers_) return;
    const int x = int(event->position().x());
    // With the left line at 35, the cursor changes for x from 33 to 37.
    const bool nearLine = std::abs(x - LeftMarginLine()) < kMarginGrab || std::abs(x - RightMarginLine()) < kMarginGrab;
    if (nearLine) setCursor(Qt::SizeHorCursor);
    else unsetCursor();
    if (leftMarginDrag_) {
        const int oldLine = LeftMarginLine();
        // The margin is the mouse's distance from the left border, snapped down: x 47 gives 42,
        // which becomes 40.
        SetMarginLeft((x - borderLeft_) / rulerTab_ * rulerTab_);
        MoveGuideLine(oldLine, LeftMarginLine());
    }
    if (rightMarginDrag_) {
        const int oldLine = RightMarginLine();
        // On a 300-pixel ruler with a right border of 5, x 268 gives 27, which becomes 20.
        SetMarginRight((width() - borderRight_ - x) / rulerTab_ * rulerTab_);
        MoveGuideLine(oldLine, RightMarginLine());
    }
}

// No button is checked here, and both margin drags end on any release.
void TQxRuler::mouseReleaseEvent(QMouseEvent*) {
    if (leftMarginDrag_) {
        InvertGuideLine(LeftMarginLine());
        RaiseMargin(OnMarginChange, TMarginID::rmLeft);
        leftMarginDrag_ = false;
    }
    if (rightMarginDrag_) {
        InvertGuideLine(RightMarginLine());
        RaiseMargin(OnMarginChange, TMarginID::rmRight);
        rightMarginDrag_ = false;
    }
}

// ---- guide line on the linked editor -----------------------------------------------------------------

void TQxRuler::SetRichedit(QWidget* editor) {
    if (editor == richedit_) return;
    // The old overlay is deleted before the new editor is linked; nullptr leaves none.
    delete guide_;
    richedit_ = editor;
    if (editor) guide_ = new TGuideLineOverlay(editor);
}

void TQxRuler::InvertGuideLine(int rulerX) {
    if (!guide_ || !richedit_) return;
    // The ruler's and the editor's places in their common window give the editor's x.
    const int shift = mapToGlobal(QPoint(0, 0)).x() - richedit_->mapToGlobal(QPoint(0, 0)).x();
    guide_->InvertLine(shift + rulerX);
}

void TQxRuler::MoveGuideLine(int oldRulerX, int newRulerX) {
    // Two inverts at one x would cancel out and leave no line; skipping them keeps the line drawn.
    if (oldRulerX == newRulerX) return;
    InvertGuideLine(oldRulerX);
    InvertGuideLine(newRulerX);
}
