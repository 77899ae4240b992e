/*
 * Answers line queries for a paragraph whose lines sit either in one QTextLayout (whole_) or in
 * the segments of a SegmentedLines, converting between paragraph positions and positions inside
 * each layout. A query on segments first picks the segment by position, line number or y through
 * SegmentedLines' searches, then asks that segment's layout. The result is a ParagraphLine
 * carrying the segment's start offset and first line number. Geometry relies on the layouts'
 * positions as place() sets them.
 */
#include "platform/textlayout/paragraphlines.h"
#include "platform/textlayout/segmentedlines.h"

#include <QPainter>

#include <algorithm>

namespace richedit {

namespace {

using Segment = SegmentedLines::Segment;

ParagraphLine lineOf(const SegmentedLines& lines, const Segment& segment, int inSegment) {
    // Compares addresses, so `segment` must be an element of lines.segments() itself; the
    // paragraph's final line never continues.
    const bool continues = inSegment + 1 == segment.layout->lineCount() && &segment != &lines.segments().back();
    return {segment.layout.get(), segment.layout->lineAt(inSegment), segment.start, segment.firstLine + inSegment, continues};
}

// The last line of `layout` whose top is at or above `y` (document coordinates), else its first.
int lineAtY(const QTextLayout& layout, qreal y) {
    int chosen = 0;
    // QTextLine::y is relative to its layout, hence the layout's position is added; the scan stops
    // at the first line below y, so a y above every line gives 0.
    for (int i = 1; i < layout.lineCount() && layout.position().y() + layout.lineAt(i).y() <= y; ++i) chosen = i;
    return chosen;
}

}  // namespace

int ParagraphLine::xToCursor(qreal x) const {
    // The x is made relative to the layout, and the layout's cursor position is turned into a
    // paragraph one by adding offset_.
    const int inLayout = line_.xToCursor(x - origin().x());
    // Past the end of a line Qt puts the cursor before the blank that ends it, but after it on its
    // layout's last line, which it takes for the paragraph's.
    if (continues_ && inLayout == line_.textStart() + line_.textLength())
        return offset_ + layout_->previousCursorPosition(inLayout);
    return offset_ + inLayout;
}

int ParagraphLines::count() const {
    // A whole layout takes precedence; a null ParagraphLines has no lines.
    if (whole_) return whole_->lineCount();
    return segments_ ? segments_->lineCount() : 0;
}

ParagraphLine ParagraphLines::at(int line) const {
    // Out of range, including any line of an empty or null ParagraphLines, gives an invalid line.
    if (line < 0 || line >= count()) return {};
    if (whole_) return {whole_, whole_->lineAt(line), 0, line};
    // segmentOfLine picks the last segment whose firstLine is at or before `line`.
    const Segment& segment = segments_->segments()[std::size_t(segments_->segmentOfLine(line))];
    return lineOf(*segments_, segment, line - segment.firstLine);
}

ParagraphLine ParagraphLines::forPosition(int position) const {
    if (count() == 0) return {};
    if (whole_) {
        const QTextLine line = whole_->lineForTextPosition(position);
        // Past the paragraph's end Qt finds no line, so the last one stands in.
        return line.isValid() ? ParagraphLine(whole_, line, 0, line.lineNumber()) : at(count() - 1);
    }
    // segmentAt takes the last segment starting at or before `position`, so a position on a
    // boundary belongs to the later segment.
    const Segment& segment = segments_->segments()[std::size_t(segments_->segmentAt(position))];
    const QTextLine line = segment.layout->lineForTextPosition(position - segment.start);
    return lineOf(*segments_, segment, line.isValid() ? line.lineNumber() : segment.layout->lineCount() - 1);
}

int ParagraphLines::lineNumberOf(int position) const {
    const ParagraphLine line = forPosition(position);
    return line.isValid() ? line.lineNumber() : 0;
}

ParagraphLine ParagraphLines::atY(qreal y) const {
    if (count() == 0) return {};
    if (whole_) return at(lineAtY(*whole_, y));
    const auto& segments = segments_->segments();
    // segmentAtY wants y relative to the paragraph's top, which is the first segment's position;
    // lineAtY then works in document coordinates.
    const Segment& segment = segments[std::size_t(segments_->segmentAtY(y - segments.front().layout->position().y()))];
    return lineOf(*segments_, segment, lineAtY(*segment.layout, y));
}

void ParagraphLines::draw(QPainter* painter, const QList<QTextLayout::FormatRange>& selections, const QRectF& clip) const {
    if (whole_) return whole_->draw(painter, QPointF(0, 0), selections, clip);
    if (!segments_ || segments_->segments().empty()) return;
    const auto& segments = segments_->segments();
    const qreal origin = segments.front().layout->position().y();
    // Segments above the clip are skipped by search, and the loop stops once a segment starts
    // below it.
    for (std::size_t i = std::size_t(segments_->segmentAtY(clip.top() - origin)); i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        if (origin + segment.top > clip.bottom()) break;
        QList<QTextLayout::FormatRange> own;
        for (const QTextLayout::FormatRange& range : selections) {
            // Each selection is cut to the segment and rebased. Example: selection [100, 5000)
            // over segment [2048, 4096) becomes start 0, length 2048.
            const int a = std::max(range.start, segment.start), b = std::min(range.start + range.length, segment.end);
            if (a < b) own.append({a - segment.start, b - a, range.format});
        }
        segment.layout->draw(painter, QPointF(0, 0), own, clip);
    }
}

void ParagraphLines::drawCursor(QPainter* painter, int position) const {
    // Both paths draw a cursor 1 unit wide.
    if (whole_) return whole_->drawCursor(painter, QPointF(0, 0), position, 1);
    if (!segments_ || segments_->segments().empty()) return;
    const Segment& segment = segments_->segments()[std::size_t(segments_->segmentAt(position))];
    segment.layout->drawCursor(painter, QPointF(0, 0), position - segment.start, 1);
}

}  // namespace richedit
