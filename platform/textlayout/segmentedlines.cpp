#include "platform/textlayout/segmentedlines.h"

#include <QHash>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <utility>

namespace richedit {

namespace {

constexpr int kPiece = 2048;     // characters laid out at once
constexpr int kShortest = 512;   // segments are at least this long (but the last)
constexpr int kLongest = 8192;   // and rarely longer

// Whether a segment that starts at `start` ends before the line at `lineStart`. Decided from the text
// alone, the same for a paragraph laid out whole and one laid out again after an edit, so that the
// two hold the same segments (Qt's justification of a line can depend on the lines before it in its
// layout), and an edit meets the old segments again soon after it.
bool startsSegment(const QString& text, int start, int lineStart) {
    return lineStart - start >= kShortest && qHash(QStringView(text).mid(lineStart, 12)) % 16 == 0;
}

}  // namespace

// ---- the segments of a block ------------------------------------------------------------------------

SegmentedLines* SegmentedLines::of(const QTextBlock& block) { return dynamic_cast<SegmentedLines*>(block.userData()); }

SegmentedLines* SegmentedLines::attach(QTextBlock block) {
    if (SegmentedLines* lines = of(block)) return lines;
    auto* lines = new SegmentedLines;
    block.setUserData(lines);  // the block owns it
    return lines;
}

void SegmentedLines::detach(QTextBlock block) {
    if (of(block)) block.setUserData(nullptr);
}

void SegmentedLines::edited(int position, int removed, int added) {
    if (!laidOut_) return;  // laid out whole anyway
    // A change of the paragraph mark's format reaches past the text.
    const int past = position + removed - (pending_ ? length() + pending_->added - pending_->removed : length());
    if (past > 0 && added >= past) {
        removed -= past;
        added -= past;
    }
    if (!pending_) {
        pending_ = Edit{position, removed, added};
        return;
    }
    // One edit that covers both, in the coordinates before the first.
    const Edit first = *pending_;
    const int start = std::min(first.position, position);
    const int endBetween = std::max(first.position + first.added, position + removed);
    const int endBefore = endBetween - (first.added - first.removed);
    const int total = endBefore - start;
    pending_ = Edit{start, total, total + (first.added - first.removed) + (added - removed)};
}

std::unique_ptr<SegmentedLines> SegmentedLines::split(int position) {
    auto tail = std::make_unique<SegmentedLines>();
    if (!laidOut_ || pending_ || segments_.empty() || position > length()) {
        laidOut_ = false;  // both laid out afresh
        return tail;
    }
    const std::size_t held = std::size_t(segmentAt(position));
    const Segment& holding = segments_[held];
    // The tail's text before its edit is the paragraph's from the holding segment on; the segment
    // it starts with stands for the holding one, which it lays out again.
    Segment first;
    first.layout = std::make_unique<QTextLayout>();
    first.end = holding.end - holding.start;
    tail->segments_.push_back(std::move(first));
    for (std::size_t i = held + 1; i < segments_.size(); ++i) {
        Segment& moved = segments_[i];
        moved.start -= holding.start;
        moved.end -= holding.start;
        moved.firstLine -= holding.firstLine;
        moved.top -= holding.top;
        tail->segments_.push_back(std::move(moved));
    }
    tail->pending_ = Edit{0, position - holding.start, 0};
    tail->laidOut_ = true;
    tail->generation_ = generation_;
    tail->format_ = format_;
    tail->available_ = available_;
    tail->direction_ = direction_;
    pending_ = Edit{position, holding.end - position, 0};
    segments_.resize(held + 1);
    return tail;
}

// ---- laying out -----------------------------------------------------------------------------------

struct SegmentedLines::Context {
    const QTextBlock& block;
    const QString& text;
    const LineSetter& setter;
    const QTextOption& option;
    QPaintDevice* device;
    QFont font;
    // The first fragment that may reach into the next piece asked for (pieces are asked for in order).
    mutable QTextBlock::iterator fragment = block.begin();
    mutable int fragmentStart = 0;  // in the paragraph

    int length() const { return int(text.size()); }
    bool justified() const { return option.alignment() & Qt::AlignJustify; }

    // The formats of the paragraph's text [from, to), relative to `from`.
    QList<QTextLayout::FormatRange> formatsIn(int from, int to) const {
        while (!fragment.atEnd() && fragmentStart + fragment.fragment().length() <= from) {
            fragmentStart += fragment.fragment().length();
            ++fragment;
        }
        QList<QTextLayout::FormatRange> formats;
        int start = fragmentStart;
        for (auto it = fragment; !it.atEnd() && start < to; ++it) {
            const QTextFragment f = it.fragment();
            const int a = std::max(start, from), b = std::min(start + f.length(), to);
            if (a < b) formats.append({a - from, b - a, f.charFormat()});
            start += f.length();
        }
        return formats;
    }

    // A layout of the paragraph's text [from, to), its lines not made yet.
    std::unique_ptr<QTextLayout> piece(int from, int to) const {
        auto layout = std::make_unique<QTextLayout>(text.mid(from, to - from), font, device);
        layout->setFormats(formatsIn(from, to));
        layout->setTextOption(option);
        layout->setCacheEnabled(true);  // shaped once, drawn many times
        return layout;
    }

    // Makes the lines of `layout` (which begins at paragraph position `from`), at most `most`; their
    // height and widest line.
    std::pair<qreal, qreal> makeLines(QTextLayout& layout, int from, int most = std::numeric_limits<int>::max()) const {
        qreal y = 0, widest = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.lineCount() < most ? layout.createLine() : QTextLine())
            y += setter.set(line, from == 0 && line.lineNumber() == 0, y, widest);
        layout.endLayout();
        return {y, widest};
    }
};

void SegmentedLines::layOutFrom(const Context& c, int from, int firstLine, qreal top, std::vector<Segment>& out,
                                const std::function<bool(int)>& meets) const {
    const int length = c.length();
    for (int pos = from; pos < length;) {
        if (pos > from && meets(pos)) return;
        // Laid out with text after it, to see where its own lines end: every line but the last of
        // a piece cut short of the paragraph's end is as the whole paragraph has it. The segment ends
        // before the first of those lines that may start one, else the piece grows; from kLongest on
        // it ends before the last of them.
        std::unique_ptr<QTextLayout> probe;
        std::pair<qreal, qreal> probed;
        int own = -1;
        int lines = 0;
        for (int size = kPiece; own < 0; size *= 2) {
            const int to = std::min(length, pos + size);
            probe = c.piece(pos, to);
            probed = c.makeLines(*probe, pos);
            lines = probe->lineCount();
            const int complete = to == length ? lines : lines - 1;  // lines as the paragraph has them
            for (int i = 1; i < complete && own < 0; ++i)
                if (startsSegment(c.text, pos, pos + probe->lineAt(i).textStart())) own = i;
            if (own < 0 && to == length) own = lines;
            else if (own < 0 && size >= kLongest && complete >= 2) own = complete - 1;
        }
        Segment segment;
        segment.start = pos;
        segment.firstLine = firstLine;
        segment.top = top;
        if (own == lines) {  // the rest of the paragraph
            segment.end = length;
            segment.layout = std::move(probe);
            std::tie(segment.height, segment.widest) = probed;
        } else {
            // Laid out again with the line after it, which is not made: its last line breaks, and
            // is justified, as a line in the middle of the paragraph.
            const QTextLine next = probe->lineAt(own);
            segment.end = pos + next.textStart();
            segment.layout = c.piece(pos, segment.end + next.textLength());
            std::tie(segment.height, segment.widest) = c.makeLines(*segment.layout, pos, own);
        }
        firstLine += segment.layout->lineCount();
        top += segment.height;
        pos = segment.end;
        out.push_back(std::move(segment));
    }
}

void SegmentedLines::rebuild(const Context& c) {
    segments_.clear();
    layOutFrom(c, 0, 0, 0, segments_, [](int) { return false; });
}

void SegmentedLines::update(const Context& c, const Edit& edit) {
    const int delta = edit.added - edit.removed;
    const int editEnd = edit.position + edit.removed;
    // From the segment holding the line before the edit: a change in a segment's first line may
    // move a word onto the segment before.
    int k = segmentAt(edit.position);
    const Segment& holding = segments_[std::size_t(k)];
    if (k > 0 && edit.position <= holding.start + holding.layout->lineAt(0).textLength()) --k;
    int met = -1;  // the first old segment kept after the new ones
    const auto meets = [&](int lineStart) {
        const int old = lineStart - delta;
        if (old < editEnd) return false;
        const int m = segmentAt(old);
        if (m <= k || segments_[std::size_t(m)].start != old) return false;
        met = m;
        return true;
    };
    std::vector<Segment> fresh;
    const Segment& restart = segments_[std::size_t(k)];
    layOutFrom(c, restart.start, restart.firstLine, restart.top, fresh, meets);

    int firstLine = fresh.empty() ? restart.firstLine : fresh.back().firstLine + fresh.back().layout->lineCount();
    qreal top = fresh.empty() ? restart.top : fresh.back().top + fresh.back().height;
    std::vector<Segment> result;
    result.reserve(std::size_t(k) + fresh.size() + (met < 0 ? 0 : segments_.size() - std::size_t(met)));
    for (int i = 0; i < k; ++i) result.push_back(std::move(segments_[std::size_t(i)]));
    for (Segment& segment : fresh) result.push_back(std::move(segment));
    if (met >= 0) {
        const int lineShift = firstLine - segments_[std::size_t(met)].firstLine;
        const qreal topShift = top - segments_[std::size_t(met)].top;
        for (std::size_t i = std::size_t(met); i < segments_.size(); ++i) {
            Segment& segment = segments_[i];
            segment.start += delta;
            segment.end += delta;
            segment.firstLine += lineShift;
            segment.top += topShift;
            result.push_back(std::move(segment));
        }
    }
    segments_ = std::move(result);
}

void SegmentedLines::layOut(const QTextBlock& block, const QString& text, const LineSetter& setter,
                            const QTextOption& option, QPaintDevice* device, int generation) {
    const Context context{block, text, setter, option, device, block.document()->defaultFont()};
    const bool sameSetting = laidOut_ && generation == generation_ && setter.format == format_ &&
                             setter.available == available_ && option.textDirection() == direction_ && !segments_.empty();
    const bool edited = sameSetting && pending_ && pending_->position + pending_->removed <= segments_.back().end &&
                        segments_.back().end + pending_->added - pending_->removed == text.size();
    if (edited)
        update(context, *pending_);
    else
        rebuild(context);
    pending_.reset();
    laidOut_ = true;
    generation_ = generation;
    format_ = setter.format;
    available_ = setter.available;
    direction_ = option.textDirection();
}

void SegmentedLines::place(QPointF origin) const {
    for (const Segment& segment : segments_) {
        const QPointF at(origin.x(), origin.y() + segment.top);
        if (segment.layout->position() != at) segment.layout->setPosition(at);
    }
}

// ---- queries --------------------------------------------------------------------------------------

int SegmentedLines::lineCount() const {
    if (segments_.empty()) return 0;
    return segments_.back().firstLine + segments_.back().layout->lineCount();
}

qreal SegmentedLines::height() const { return segments_.empty() ? 0 : segments_.back().top + segments_.back().height; }

qreal SegmentedLines::widest() const {
    qreal widest = 0;
    for (const Segment& segment : segments_) widest = std::max(widest, segment.widest);
    return widest;
}

namespace {
// The last segment that does not come after the point looked for (`after` is false), else the first.
template <typename Before>
int lastNotAfter(const std::vector<SegmentedLines::Segment>& segments, Before after) {
    const auto it = std::partition_point(segments.begin(), segments.end(), [&](const auto& s) { return !after(s); });
    return std::max(0, int(it - segments.begin()) - 1);
}
}  // namespace

int SegmentedLines::segmentAt(int position) const {
    return lastNotAfter(segments_, [&](const Segment& s) { return s.start > position; });
}

int SegmentedLines::segmentOfLine(int line) const {
    return lastNotAfter(segments_, [&](const Segment& s) { return s.firstLine > line; });
}

int SegmentedLines::segmentAtY(qreal y) const {
    return lastNotAfter(segments_, [&](const Segment& s) { return s.top > y; });
}

}  // namespace richedit
