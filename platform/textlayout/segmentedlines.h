#pragma once
// A long paragraph's lines held in segments: layouts of consecutive pieces of its text, each beginning
// at one of its lines. Qt lays a paragraph out as a whole and throws all of it away on any change of
// its text; in segments, an edit lays out again only from the line before it until a new line start
// meets an old segment's start, and the segments after it are kept as they are.
//
// A piece is laid out with some text after it first, to find where its own lines end; then again
// with the line after them, which is not made, so that its last line breaks and justifies as in the
// whole paragraph. The segments are the paragraph's block's user data, and go with the block.

#include "platform/textlayout/linesetter.h"

#include <QTextBlock>
#include <QTextLayout>
#include <QTextOption>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;

namespace richedit {

class SegmentedLines : public QTextBlockUserData {
public:
    struct Segment {
        std::unique_ptr<QTextLayout> layout;
        int start = 0;      // its lines' text in the paragraph: [start, end)
        int end = 0;
        int firstLine = 0;  // its first line's number in the paragraph
        qreal top = 0;      // its first line's top below the paragraph's first
        qreal height = 0;   // the advance over its lines
        qreal widest = 0;
    };

    // The segments of `block`, null when it has none.
    static SegmentedLines* of(const QTextBlock& block);
    // Gives `block` segments (empty ones until laid out), or takes them away.
    static SegmentedLines* attach(QTextBlock block);
    static void detach(QTextBlock block);

    // The paragraph's text changed from `position`: `removed` characters gave way to `added`. Edits
    // not yet laid out add up to one.
    void edited(int position, int removed, int added);
    int length() const { return segments_.empty() ? 0 : segments_.back().end; }
    // The paragraph was split before `position`: it keeps its text before, the segments returned
    // hold the text after it (a paragraph of its own); each lays out again only around the split.
    std::unique_ptr<SegmentedLines> split(int position);
    // Lays out what is not laid out yet: everything after a change of the paragraph's format, its
    // setter, or `generation`, otherwise what the edits changed. `text` is the paragraph's.
    void layOut(const QTextBlock& block, const QString& text, const LineSetter& setter, const QTextOption& option,
                QPaintDevice* device, int generation);
    void place(QPointF origin) const;  // the position of the paragraph's first line's top

    int lineCount() const;
    qreal height() const;  // the advance over every line
    qreal widest() const;
    const std::vector<Segment>& segments() const { return segments_; }
    int segmentAt(int position) const;  // the segment holding paragraph position `position`
    int segmentOfLine(int line) const;
    int segmentAtY(qreal y) const;      // y relative to the paragraph's first line's top

private:
    struct Edit {
        int position = 0, removed = 0, added = 0;
    };
    struct Context;  // what laying out one piece needs
    // Lays out segments from `from` until the text ends or `meets` accepts a line start.
    void layOutFrom(const Context& context, int from, int firstLine, qreal top, std::vector<Segment>& out,
                    const std::function<bool(int lineStart)>& meets) const;
    void rebuild(const Context& context);
    void update(const Context& context, const Edit& edit);

    std::vector<Segment> segments_;
    QTextBlockFormat format_;
    qreal available_ = -1;
    Qt::LayoutDirection direction_ = Qt::LayoutDirectionAuto;
    int generation_ = -1;
    std::optional<Edit> pending_;  // edits add up to one
    bool laidOut_ = false;
};

}  // namespace richedit
