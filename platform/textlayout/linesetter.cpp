/*
 * Places one line of a paragraph and gives the advance to the next, following the block format's
 * line-height rule.
 */
#include "platform/textlayout/linesetter.h"

#include <algorithm>

namespace richedit {

std::pair<qreal, qreal> LineSetter::advance(qreal height) const {
    const qreal value = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight: return {height * value / 100.0, 0};
    case QTextBlockFormat::FixedHeight: return {value, value - height};
    // The slot is at least `value` high and the line sits at its bottom: with value 20, a line of
    // 16 gives advance 20 and shift 4, a line of 24 gives 24 and 0.
    case QTextBlockFormat::MinimumHeight: return {std::max(height, value), std::max<qreal>(0, value - height)};
    case QTextBlockFormat::LineDistanceHeight: return {height + value, 0};
    default: return {height, 0};
    }
}

qreal LineSetter::set(QTextLine& line, bool first, qreal y, qreal& widest) const {
    const qreal indent = first ? format.textIndent() : 0;
    line.setLeadingIncluded(true);
    // Never narrower than 1, even when the indent takes the whole width.
    line.setLineWidth(std::max<qreal>(1, available - indent));
    const auto [step, shift] = advance(line.height());
    line.setPosition(QPointF(format.leftMargin() + indent, y + shift));
    widest = std::max(widest, format.leftMargin() + indent + line.naturalTextWidth());
    return step;
}

}  // namespace richedit
