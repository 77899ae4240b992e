// Painting the ruler: frame, margin strips, page strip, margin bars, the scale, and the ghost
// outlines of a handle drag. The handles paint themselves on top.
#include "ruler/QxRuler.h"

#include "ruler/QxRulerHandle.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using platform::resolveColor;

// Moves the four handles vertically and leaves their x alone. The first-line handle sits 3 px
// above the top border's inner edge, kept within [0, h - 8]. The left and right handles sit 8 px
// above the bottom border, kept within [0, h - 13]. For example, with h = 25 and borderDown_ = 4,
// leftTop = 13 is clamped to 12. The both-left handle always sits 8 px below the left handle.
void TQxRuler::PlaceHandlesVertically() {
    const int h = height();
    int firstTop = borderUp_ - 3;
    if (firstTop < 0) firstTop = 0;
    else if (firstTop > h - 8) firstTop = h - 8;
    int leftTop = h - borderDown_ - 8;
    if (leftTop < 0) leftTop = 0;
    else if (leftTop > h - 13) leftTop = h - 13;
    first_->move(first_->x(), firstTop);
    left_->move(left_->x(), leftTop);
    right_->move(right_->x(), leftTop);
    bothLeft_->move(bothLeft_->x(), leftTop + 8);
}

// The handles' y depends on the height, so they are placed again before the base class handles the
// resize.
void TQxRuler::resizeEvent(QResizeEvent* event) {
    PlaceHandlesVertically();
    QWidget::resizeEvent(event);
}

void TQxRuler::paintEvent(QPaintEvent*) {
    // Placing the handles at every paint keeps them in step with the current borders even when no
    // resize has happened.
    PlaceHandlesVertically();
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor face = resolveColor(platform::clBtnFace, pal);
    const QColor shadow = resolveColor(platform::clBtnShadow, pal);
    const int w = width(), h = height();

    // A QRect built from two corner points includes both corners, which is why every right and
    // bottom coordinate here is one less than the edge.
    painter.fillRect(QRect(QPoint(0, 0), QPoint(w - 1, borderUp_ - 1)), face);
    painter.fillRect(QRect(QPoint(0, h - borderDown_), QPoint(w - 1, h - 1)), face);
    painter.fillRect(QRect(QPoint(0, 0), QPoint(borderLeft_ - 1, h - 1)), face);
    painter.fillRect(QRect(QPoint(w - borderRight_, 0), QPoint(w - 1, h - 1)), face);

    const int stripTop = borderUp_, stripBottom = h - borderDown_ - 1;
    const int leftLine = LeftMarginLine(), rightLine = RightMarginLine();
    // The margin strips are drawn in the shadow colour, and only the span between the two margin
    // lines is drawn in color_.
    painter.fillRect(QRect(QPoint(borderLeft_, stripTop), QPoint(leftLine - 1, stripBottom)), shadow);
    painter.fillRect(QRect(QPoint(rightLine, stripTop), QPoint(w - borderRight_ - 1, stripBottom)), shadow);
    painter.fillRect(QRect(QPoint(leftLine, stripTop), QPoint(rightLine - 1, stripBottom)), resolveColor(color_, pal));

    if (showMarginHandlers_) {
        // Each bar is two pixels wide and ends on its margin line. It is drawn in the face colour
        // when that margin value is nonzero and in the shadow colour when it is zero.
        painter.fillRect(QRect(QPoint(leftLine - 1, stripTop), QPoint(leftLine, stripBottom)), marginLeft_ ? face : shadow);
        painter.fillRect(QRect(QPoint(rightLine - 1, stripTop), QPoint(rightLine, stripBottom)), marginRight_ ? face : shadow);
    }
    // The scale and the ghosts are drawn after the strips so that they lie on top of them.
    PaintScale(painter);
    PaintGhosts(painter);
}

// Ticks and numbers counted outwards in both directions from the left margin line.
void TQxRuler::PaintScale(QPainter& painter) const {
    const QColor ink = resolveColor(fontColor_, palette());
    painter.setFont(font());
    painter.setPen(ink);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(font());
    const int h = height();
    const int t = tabDist_, zero = LeftMarginLine();
    // These values centre the 5 px long ticks and the 2 px short ticks vertically. With h = 25,
    // long ticks cover rows 10 to 14 and short ticks cover rows 11 and 12.
    const int longTop = (h - 5) / 2, shortTop = (h - 2) / 2;
    auto longTick = [&](int x) { painter.fillRect(QRect(x, longTop, 1, 5), ink); };
    // Unit k from the zero line: a number (or a long tick) every fourth, a long tick between them,
    // short ticks at the odd ones.
    auto mark = [&](int x, int k) {
        if (k % 4 == 0) {
            // Multiples of four units show their count times factor_. With factor_ = 1, k = 8 is
            // labelled "2". At k = 0 the label is empty, so the zero line gets no number, and it
            // gets no long tick while numbers are shown.
            const int number = k / 4 * factor_;
            const QString label = number == 0 ? QString() : QString::number(number);
            if (showNumbers_) {
                if (!label.isEmpty()) {
                    const int top = (h - metrics.height()) / 2;
                    // The text is centred on x by its advance width, and its baseline is placed so
                    // the text box is centred vertically.
                    painter.drawText(QPoint(x - metrics.horizontalAdvance(label) / 2, top + metrics.ascent()), label);
                }
            } else if (showLargeLines_) {
                longTick(x);
            }
        }
        if (showLargeLines_ && k % 4 == 2) longTick(x);
        if (showSmallLines_ && k % 2 == 1) painter.fillRect(QRect(x, shortTop, 1, 2), ink);
    };
    // Each x is rounded from k * step rather than summed step by step, so rounding never
    // accumulates. For example, with step 7.5, k = 3 lands at lround(22.5) = 23.
    const double step = t * zoom_;  // pixels per unit
    const int lowest = borderLeft_, highest = width() - borderRight_ - 1;
    // The walk goes right from the zero line and stops at the first x past the right border. Marks
    // left of the left border are skipped, but the walk does not stop there, because the zero line
    // may lie inside the left border.
    for (int k = 0;; ++k) {
        const int x = zero + int(std::lround(k * step));
        if (x > highest) break;
        if (x >= lowest) mark(x, k);
    }
    // This walk starts at k = 1 so the zero line is not marked twice, and it stops at the first x
    // left of the left border.
    for (int k = 1;; ++k) {
        const int x = zero - int(std::lround(k * step));
        if (x < lowest) break;
        if (x <= highest) mark(x, k);
    }
}

void TQxRuler::PaintGhosts(QPainter& painter) const {
    // Ghosts are drawn only while a handle is being dragged. Each one is drawn at the x recorded
    // at the press, at the handle's current y, and only if the handle has moved away from it.
    if (!handleDrag_) return;
    const QColor pen = resolveColor(platform::clBtnShadow, palette());
    const QColor fill = resolveColor(platform::clBtnFace, palette());
    auto ghost = [&](const TQxRulerHandle* handle, int pressX) {
        if (handle->x() != pressX) rulershapes::drawGhost(painter, handle->Shape(), QPoint(pressX, handle->y()), pen, fill);
    };
    ghost(first_, pressFirstX_);
    ghost(left_, pressBothLeftX_);
    ghost(right_, pressRightX_);
    ghost(bothLeft_, pressBothLeftX_);
}
