#pragma once
// A paragraph's display lines, whoever holds them: the paragraph's own QTextLayout, or, for a long
// paragraph, its segments (segmentedlines.h). Text positions are relative to the paragraph; geometry
// is in document coordinates once the paragraph is placed.

#include <QList>
#include <QTextLayout>

namespace richedit {

class SegmentedLines;

class ParagraphLine {
public:
    ParagraphLine() = default;
    // `continues`: the line is its layout's last, but not its paragraph's.
    ParagraphLine(const QTextLayout* layout, const QTextLine& line, int offset, int number, bool continues = false)
        : layout_(layout), line_(line), offset_(offset), number_(number), continues_(continues) {}

    bool isValid() const { return line_.isValid(); }
    int lineNumber() const { return number_; }  // in the paragraph
    int textStart() const { return offset_ + line_.textStart(); }
    int textLength() const { return line_.textLength(); }
    qreal top() const { return origin().y() + line_.y(); }
    qreal height() const { return line_.height(); }
    qreal ascent() const { return line_.ascent(); }
    qreal cursorToX(int position) const { return origin().x() + line_.cursorToX(position - offset_); }
    int xToCursor(qreal x) const;
    QRectF naturalTextRect() const { return line_.naturalTextRect().translated(origin()); }
    void draw(QPainter* painter) const { line_.draw(painter, origin()); }

    // The layout that holds the line, whose text begins at paragraph position offset().
    const QTextLayout& layout() const { return *layout_; }
    const QTextLine& textLine() const { return line_; }
    int offset() const { return offset_; }
    QPointF origin() const { return layout_->position(); }

private:
    const QTextLayout* layout_ = nullptr;
    QTextLine line_;
    int offset_ = 0;
    int number_ = 0;
    bool continues_ = false;
};

class ParagraphLines {
public:
    ParagraphLines() = default;
    explicit ParagraphLines(const QTextLayout* whole) : whole_(whole) {}
    explicit ParagraphLines(const SegmentedLines* segments) : segments_(segments) {}

    bool isNull() const { return !whole_ && !segments_; }
    int count() const;
    ParagraphLine at(int line) const;
    // The line holding `position` (relative to the paragraph), the last line past its end; invalid
    // only when there are no lines.
    ParagraphLine forPosition(int position) const;
    int lineNumberOf(int position) const;  // 0 without lines
    // The last line whose top is at or above `y` (document coordinates), else the first.
    ParagraphLine atY(qreal y) const;
    // The paragraph's own layout, when its lines are not held in segments (a table row's never are).
    const QTextLayout* whole() const { return whole_; }

    void draw(QPainter* painter, const QList<QTextLayout::FormatRange>& selections, const QRectF& clip) const;
    void drawCursor(QPainter* painter, int position) const;

private:
    const QTextLayout* whole_ = nullptr;
    const SegmentedLines* segments_ = nullptr;
};

}  // namespace richedit
