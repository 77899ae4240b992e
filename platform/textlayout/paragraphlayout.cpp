/*
 * Lays out a QTextDocument paragraph by paragraph on demand, keeping only a ParagraphIndex measure
 * per paragraph until its lines are needed. Geometry queries, hit tests, line queries and drawing
 * measure or lay out just far enough, through layOutUntil, measureUntil and ensurePlaceable, then
 * read positions from the index's running sums. A zero-interval timer measures the rest in short
 * slices, and the unmeasured tail's height is estimated from the average so far. Edits replace the
 * affected index entries and clear those paragraphs' layouts; long paragraphs keep SegmentedLines
 * that are edited, split or joined in place. A new width either resets the index or keeps earlier
 * measures as estimates.
 */
#include "platform/textlayout/paragraphlayout.h"
#include "platform/textlayout/segmentedlines.h"

#include "platform/richtext/numbering.h"
#include "platform/richtext/paragraphchange.h"
#include "platform/richtext/pictureobject.h"
#include "platform/richtext/textformat.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace richedit {

namespace {

constexpr int kSliceMs = 5;           // a background step leaves the event loop free this often
constexpr qreal kSelectedBreakWidth = 4;  // a selected paragraph break shows as a short strip
// Paragraphs longer than this keep their shaping cache and, when they hold no object and no
// justified tab, are laid out as segments.
constexpr int kKeepShapingFrom = 4096;      // characters

bool wraps(const QTextDocument& document) { return document.defaultTextOption().wrapMode() != QTextOption::NoWrap; }

}  // namespace

// The index starts sized to the document, so keepInStep() does not reset it on the first query.
ParagraphLayout::ParagraphLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
    registerHandler(QTextFormat::ImageObject, new PictureObject(this));
    index_.reset(document->blockCount());
}

ParagraphLayout::~ParagraphLayout() = default;

// ---- laying out ---------------------------------------------------------------------------------

void ParagraphLayout::layOut(const QTextBlock& block) const {
    const int n = block.blockNumber();
    // Copied because measure() overwrites this entry.
    const ParagraphIndex::Measure before = index_.at(n);
    measure(block);
    // Text above the view that an earlier width only estimated moves what the view shows.
    if (before.estimated && n < anchor_) pendingShift_ += index_.at(n).height - before.height;
}

void ParagraphLayout::measure(const QTextBlock& block) const {
    if (isTableRow(block.blockFormat())) return layOutRow(block);
    // Measured in a layout of its own that goes at once: a paragraph keeps its lines only once it is
    // shown or asked about (ensureLines), so a long document holds a measure per paragraph, not lines.
    // A long paragraph keeps them at once: shaping it twice would cost more than its lines.
    if (block.length() > kKeepShapingFrom) {
        const QString text = block.text();
        // An object is sized by the document's layout, which only the paragraph's own layout asks.
        // How Qt stretches a justified line that holds a tab depends on the lines before it in the
        // same layout, which segments would change.
        const bool justifiedTabs = (block.blockFormat().alignment() & Qt::AlignJustify) && text.contains(u'\t');
        // The segmented path measures and keeps the lines in one go.
        if (!text.contains(QChar::ObjectReplacementCharacter) && !justifiedTabs) return measureSegmented(block, text);
        SegmentedLines::detach(block);
        // The paragraph's own layout keeps its lines, so ensureLines() will find them filled.
        return index_.set(block.blockNumber(), fillLines(block, block.layout()));
    }
    SegmentedLines::detach(block);
    // Only the measure is kept; the block's layout stays empty until ensureLines() refills it.
    QTextBlock(block).clearLayout();
    OneLineFormat* one = oneLineFormat(block);
    // With a line height already recorded for this one-line format, the paragraph is measured as
    // one line of that height without shaping, its width taken as the whole text width.
    if (one && one->lineHeight > 0) {
        const QTextBlockFormat format = block.blockFormat();
        return index_.set(block.blockNumber(), measureOf(format, setterFor(format).advance(one->lineHeight).first, 1, textWidth()));
    }
    QTextLayout measuring(block);
    index_.set(block.blockNumber(), fillLines(block, &measuring));
    // The first one-line layout of the format records the height that later paragraphs of the
    // format reuse.
    if (one && measuring.lineCount() == 1) one->lineHeight = measuring.lineAt(0).height();
}

void ParagraphLayout::measureSegmented(const QTextBlock& block, const QString& text) const {
    const QTextBlockFormat format = block.blockFormat();
    SegmentedLines* lines = SegmentedLines::attach(block);
    QTextOption option = optionFor(format);
    option.setTextDirection(block.textDirection());  // the paragraph's, not each segment's own
    lines->layOut(block, text, setterFor(format), option, paintDevice(), generation_);
    index_.set(block.blockNumber(), measureOf(format, lines->height(), lines->lineCount(), lines->widest()));
}

void ParagraphLayout::ensureLines(const QTextBlock& block) const {
    if (isTableRow(block.blockFormat()) || SegmentedLines::of(block)) return;  // laid out with their lines
    QTextLayout* layout = block.layout();
    // An empty layout is one cleared after measuring; a filled one is left as it is.
    if (layout->lineCount() == 0) fillLines(block, layout);
}

ParagraphLines ParagraphLayout::lines(const QTextBlock& block) const {
    // A segmented paragraph answers from its segments, any other from the block's own layout.
    if (const SegmentedLines* segments = SegmentedLines::of(block)) return ParagraphLines(segments);
    return ParagraphLines(block.layout());
}

QTextOption ParagraphLayout::optionFor(const QTextBlockFormat& format) const {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(format.alignment());
    // Tab stops replace the document's only when the paragraph sets its own.
    if (format.hasProperty(QTextFormat::TabPositions)) option.setTabs(format.tabPositions());
    return option;
}

LineSetter ParagraphLayout::setterFor(const QTextBlockFormat& format) const {
    // The width between the margins, at least 1: a text width of 500 with margins 20 and 30 leaves
    // 450.
    return {format, std::max<qreal>(1, textWidth() - format.leftMargin() - format.rightMargin())};
}

ParagraphIndex::Measure ParagraphLayout::fillLines(const QTextBlock& block, QTextLayout* layout) const {
    const QTextBlockFormat format = block.blockFormat();
    layout->setTextOption(optionFor(format));
    // A drawn layout throws its shaping away unless asked to keep it; a long paragraph would then
    // be shaped anew for every page and every paint.
    layout->setCacheEnabled(block.length() > kKeepShapingFrom);
    const LineSetter setter = setterFor(format);
    // y adds up the advances, so after the last line it is the paragraph's height without its
    // margins.
    qreal y = 0;
    qreal widest = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
        y += setter.set(line, line.lineNumber() == 0, y, widest);
    layout->endLayout();
    return measureOf(format, y, layout->lineCount(), widest);
}

ParagraphIndex::Measure ParagraphLayout::measureOf(const QTextBlockFormat& format, qreal advance, int lines, qreal widest) {
    ParagraphIndex::Measure measure;
    measure.height = float(format.topMargin() + advance + format.bottomMargin());
    measure.width = float(widest + format.rightMargin());
    measure.lines = std::max(1, lines);
    return measure;
}

// A document without a set width (negative) is laid out as if 1e6 wide, so lines do not wrap.
qreal ParagraphLayout::textWidth() const { return document()->textWidth() >= 0 ? document()->textWidth() : 1e6; }

void ParagraphLayout::keepInStep() const {
    // Every change reaches documentChanged(); should one ever not, start over rather than misread.
    if (index_.size() != document()->blockCount()) index_.reset(document()->blockCount());
}

// Starts at the first paragraph that is not laid out and asks `enough` before each paragraph, so a
// condition already met lays out nothing.
void ParagraphLayout::layOutUntil(const std::function<bool()>& enough) const {
    keepInStep();
    int n = index_.firstUnlaid();
    for (QTextBlock block = document()->findBlockByNumber(n); block.isValid() && !enough(); block = block.next(), ++n)
        if (!index_.at(n).laidOut) layOut(block);
}

// Lays out only unknown paragraphs; estimated ones keep their estimates.
void ParagraphLayout::measureUntil(const std::function<bool()>& enough) const {
    keepInStep();
    int n = index_.firstUnknown();
    for (QTextBlock block = document()->findBlockByNumber(n); block.isValid() && !enough(); block = block.next(), ++n)
        if (!index_.at(n).laidOut && !index_.at(n).estimated) layOut(block);
}

// Afterwards every paragraph up to `paragraph` is laid out, so its top and the lines before it are
// exact.
void ParagraphLayout::ensureThrough(int paragraph) const {
    layOutUntil([&] { return index_.firstUnlaid() > paragraph; });
}

// Everything before the block is measured, estimates allowed, so its top exists; the block itself
// is then laid out exactly.
void ParagraphLayout::ensurePlaceable(const QTextBlock& block) const {
    const int n = block.blockNumber();
    measureUntil([&] { return index_.firstUnknown() > n; });
    if (!index_.at(n).laidOut) layOut(block);
}

void ParagraphLayout::layOutAround(const QTextBlock& block, qreal above, qreal below) const {
    if (!block.isValid()) return;
    ensurePlaceable(block);
    const int n = block.blockNumber();
    QTextBlock next = block.next();
    // Goes on while a paragraph starts within `below` of the block's bottom; each
    // ensurePlaceable() also gives the next top the loop compares.
    for (int i = n + 1; next.isValid() && index_.top(i) - index_.top(n) <= index_.at(n).height + below; next = next.next(), ++i)
        ensurePlaceable(next);
    QTextBlock previous = block.previous();
    // A paragraph above is laid out when its bottom lies within `above` of the block's top: with
    // `above` 100, a block at 500 and a paragraph ending at 420 (80 away), it is.
    for (int i = n - 1; previous.isValid() && index_.top(n) - index_.top(i + 1) <= above; previous = previous.previous(), --i)
        if (!index_.at(i).laidOut) layOut(previous);
}

void ParagraphLayout::ensureUntilY(double y) const {
    // Stops once the measured prefix reaches past y, estimates included.
    measureUntil([&] { return index_.measuredHeight() > y; });
}

void ParagraphLayout::completeLayout() const { ensureThrough(index_.size() - 1); }

void ParagraphLayout::relayout() {
    // Everything measured before is now stale; heightBefore_ of -1 makes changesMovedWhatFollows()
    // answer true.
    ++generation_;
    ++pendingChanges_;
    heightBefore_ = -1;
    widestByFormat_.clear();
    oneLineFormats_.clear();
    widestAnywhere_ = -1;
    // A difference of more than 1e-6 from the width last laid out counts as a new width.
    const bool newWidth = laidWidth_ > 0 && std::abs(textWidth() - laidWidth_) > 1e-6;
    if (keepsEstimates_ && newWidth && index_.size() == document()->blockCount())
        index_.keepAsEstimates(textWidth() / laidWidth_);
    else
        index_.reset(document()->blockCount());
    // Recorded for the next relayout's ratio.
    laidWidth_ = textWidth();
    scheduleBackground();
    emit documentSizeChanged(documentSize());
}

void ParagraphLayout::place(const QTextBlock& block) const {
    ensurePlaceable(block);
    const qreal top = index_.top(block.blockNumber()) + block.blockFormat().topMargin();
    ensureLines(block);
    if (const SegmentedLines* segments = SegmentedLines::of(block)) return segments->place(QPointF(0, top));
    QTextLayout* layout = block.layout();
    if (layout->position() != QPointF(0, top)) layout->setPosition(QPointF(0, top));
}

ParagraphLines ParagraphLayout::placedLines(const QTextBlock& block) const {
    if (!block.isValid()) return {};
    place(block);
    return lines(block);
}

ParagraphLines ParagraphLayout::linesOf(const QTextBlock& block) const {
    if (!block.isValid()) return {};
    keepInStep();
    if (!index_.at(block.blockNumber()).laidOut) layOut(block);
    ensureLines(block);
    return lines(block);
}

// ---- background -----------------------------------------------------------------------------------

void ParagraphLayout::setBackgroundLayout(bool on) {
    backgroundEnabled_ = on;
    if (on) scheduleBackground();
    else background_.stop();
}

void ParagraphLayout::scheduleBackground() {
    // Starts only when enabled, unfinished and not already running; a zero interval fires whenever
    // the event loop has nothing else pending.
    if (backgroundEnabled_ && !index_.complete() && !background_.isActive()) background_.start(0, this);
}

bool ParagraphLayout::runSlice(int budgetMs) {
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    // The clock is read only on every 16th call, so up to 15 paragraphs are laid out between
    // readings and a slice may run past the budget.
    layOutUntil([&] { return (++steps & 15) == 0 && clock.elapsed() >= budgetMs; });
    return index_.complete();
}

void ParagraphLayout::timerEvent(QTimerEvent* event) {
    // Any other timer is the base class's.
    if (event->timerId() != background_.timerId()) return QAbstractTextDocumentLayout::timerEvent(event);
    const bool done = runSlice(kSliceMs);
    const QSizeF size = documentSize();
    if (done) background_.stop();
    // Small changes in height are not reported, so listeners are not woken for every slice; a
    // finished layout always reports its size.
    if (done || std::abs(size.height() - reportedSize_.height()) >= 1 || size.width() != reportedSize_.width()) {
        reportedSize_ = size;
        emit documentSizeChanged(size);
    }
    // Sent after the final size, so listeners see the complete height first.
    if (done) emit completed();
}

// Hands over the accumulated shift and starts a new one at zero.
double ParagraphLayout::takeShift() { return std::exchange(pendingShift_, 0.0); }

double ParagraphLayout::estimatedRemainingHeight() const {
    const int measured = index_.firstUnknown();
    const int remaining = index_.size() - measured;
    if (remaining == 0) return 0;
    // 100 measured paragraphs totalling 2000 give an average of 20, so 50 unknown ones add 1000;
    // with nothing measured, one default line each.
    const double average = measured > 0 ? index_.measuredHeight() / measured
                                     : QFontMetricsF(document()->defaultFont(), paintDevice()).lineSpacing();
    return average * remaining;
}

// ---- changes ------------------------------------------------------------------------------------

void ParagraphLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    const ParagraphChange change = changedParagraphs(*document(), from, charsAdded, index_.size());
    const bool withinOne = change.before == 1 && change.now == 1;
    // A change covering every paragraph, other than an edit inside a single paragraph, is handled
    // as a full relayout.
    if (change.first == 0 && change.now == document()->blockCount() && !withinOne) return relayout();
    widestAnywhere_ = -1;  // the change may have brought new formats
    ++pendingChanges_;
    changedFirst_ = change.first;
    changedCount_ = change.now;
    heightBefore_ = 0;
    // The replaced paragraphs' old height, or -1 as soon as one of them had no exact measure.
    for (int i = change.first; i < change.first + change.before && heightBefore_ >= 0; ++i)
        heightBefore_ = index_.at(i).laidOut ? heightBefore_ + index_.at(i).height : -1;
    // The replaced entries become unknown, and the index's cursors and sums fall back to the
    // change.
    index_.replace(change.first, change.before, change.now);
    QTextBlock block = document()->findBlockByNumber(change.first);
    // A long paragraph edited within, split in two or joined by the next lays out again only what
    // the edit changed.
    const bool split = change.before == 1 && change.now == 2 && charsRemoved == 0 && charsAdded == 1;
    // Counted after joining: two paragraphs became one with one character, the break, removed.
    const bool joined = change.before == 2 && change.now == 1 && charsRemoved == 1 && charsAdded == 0;
    SegmentedLines* segments = withinOne || split || joined ? SegmentedLines::of(block) : nullptr;
    // The new next paragraph takes, as its user data, what split() returns for the edit's offset
    // within the paragraph.
    if (segments && split) block.next().setUserData(segments->split(from - block.position()).release());
    else if (segments && joined) segments->edited(from - block.position(), 0, block.length() - 1 - (from - block.position()));
    else if (segments) segments->edited(from - block.position(), charsRemoved, charsAdded);
    for (int i = 0; i < change.now && block.isValid(); ++i, block = block.next()) {
        // Segments are kept only when they were edited in place; otherwise the paragraph is laid
        // out afresh.
        if (!segments) SegmentedLines::detach(block);
        block.clearLayout();
    }
    scheduleBackground();
    emit documentSizeChanged(documentSize());
}

bool ParagraphLayout::changesMovedWhatFollows() {
    const int pending = std::exchange(pendingChanges_, 0);
    if (pending == 0) return false;
    // Several changes or an old height that was not exact cannot be compared, so they count as
    // moving.
    if (pending > 1 || heightBefore_ < 0) return true;
    keepInStep();
    double after = 0;
    QTextBlock block = document()->findBlockByNumber(changedFirst_);
    for (int i = changedFirst_; i < changedFirst_ + changedCount_ && block.isValid(); ++i, block = block.next()) {
        // The changed paragraphs are laid out now so their new heights are exact; only a
        // difference in total height moves what follows.
        if (!index_.at(i).laidOut) layOut(block);
        after += index_.at(i).height;
    }
    return std::abs(after - heightBefore_) > 1e-6;
}

// ---- geometry ------------------------------------------------------------------------------------

QSizeF ParagraphLayout::documentSize() const {
    const QTextDocument& doc = *document();
    qreal width = std::max<qreal>(0, doc.textWidth());
    // Text that does not wrap may be wider than the document, so the widest measured line sets the
    // width.
    if (!wraps(doc)) width = std::max<qreal>(width, index_.widestLine());
    // The height is the measured prefix plus the estimate for the rest, so it changes as the
    // background layout goes on.
    return {width, index_.measuredHeight() + estimatedRemainingHeight()};
}

QRectF ParagraphLayout::frameBoundingRect(QTextFrame*) const { return {QPointF(0, 0), documentSize()}; }

QRectF ParagraphLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid() || block.document() != document()) return {};
    const int n = block.blockNumber();
    ensurePlaceable(block);
    // The rectangle spans the whole text width, and its height includes the paragraph's margins.
    return {0, index_.top(n), std::max<qreal>(0, document()->textWidth()), index_.at(n).height};
}

int ParagraphLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    // Only as much of the document as reaches the point is measured.
    ensureUntilY(point.y());
    int n = index_.paragraphAtY(point.y());
    QTextBlock block = document()->findBlockByNumber(n);
    ParagraphLines lines = placedLines(block);
    // Laid out at last, an estimated paragraph may end above the point: the point is further on.
    while (point.y() >= index_.top(n) + index_.at(n).height && block.next().isValid() && n + 1 < index_.firstUnknown()) {
        block = block.next();
        lines = placedLines(block);
        ++n;
    }
    // A paragraph with no line gives its start, or no hit when the hit must be exact.
    if (lines.count() == 0) return accuracy == Qt::ExactHit ? -1 : block.position();
    if (isTableRow(block.blockFormat())) {
        const QTextLayout* row = lines.whole();
        return hitTestRow(block, row, point - row->position(), accuracy);
    }
    const ParagraphLine line = lines.atY(point.y());
    if (accuracy == Qt::ExactHit) {
        const QRectF box = line.naturalTextRect();
        // An exact hit has to fall inside the line's height and its text's horizontal extent.
        if (point.y() < line.top() || point.y() >= line.top() + line.height() || point.x() < box.left() || point.x() > box.right())
            return -1;
    }
    return block.position() + line.xToCursor(point.x());
}

QRectF ParagraphLayout::caretRect(const QTextBlock& block, int position) const {
    if (!block.isValid()) return {};
    const ParagraphLines lines = placedLines(block);
    if (lines.count() == 0) {
        const QRectF blockRect = blockBoundingRect(block);
        // A paragraph with no line gets a caret one unit wide and one default-font line high at
        // its top.
        return {blockRect.x(), blockRect.y(), 1, QFontMetricsF(document()->defaultFont(), paintDevice()).height()};
    }
    const ParagraphLine line = lines.forPosition(position);
    if (isTableRow(block.blockFormat())) return rowCaretRect(block, line.textLine(), position).translated(line.origin());
    return {line.cursorToX(position), line.top(), 1, line.height()};
}

// ---- display lines ----------------------------------------------------------------------------

int ParagraphLayout::lineCount() const {
    // The count needs every paragraph laid out exactly.
    completeLayout();
    return index_.laidOutLines();
}

int ParagraphLayout::lineOfPosition(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid()) return -1;
    // Laying out through the block makes the lines before it exact.
    ensureThrough(block.blockNumber());
    return index_.linesBefore(block.blockNumber()) + linesOf(block).lineNumberOf(position - block.position());
}

QTextBlock ParagraphLayout::blockOfLine(int line, int& lineInBlock) const {
    if (line < 0) return {};
    // Lays out only until the laid-out prefix holds the line; a line past the end of the document
    // gives -1 from paragraphOfLine and an invalid block.
    layOutUntil([&] { return index_.laidOutLines() > line; });
    const int number = index_.paragraphOfLine(line);
    if (number < 0) return {};
    lineInBlock = line - index_.linesBefore(number);
    const QTextBlock block = document()->findBlockByNumber(number);
    ensureLines(block);
    return block;
}

// ---- drawing ------------------------------------------------------------------------------------

void ParagraphLayout::draw(QPainter* painter, const PaintContext& context) {
    // Without a clip, everything is drawn.
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, 1e9, 1e9);
    ensureUntilY(clip.bottom());
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    int n = index_.paragraphAtY(clip.top());
    for (QTextBlock block = document()->findBlockByNumber(n); block.isValid(); block = block.next(), ++n) {
        // A measured paragraph whose top is below the clip ends the loop at once; an unknown one
        // has to be placed, and so measured, before its top can be compared.
        if (n < index_.firstUnknown() && index_.top(n) > clip.bottom()) break;
        place(block);  // may measure it first
        if (index_.top(n) > clip.bottom()) break;
        const ParagraphLines lines = this->lines(block);
        const int start = block.position();
        const int length = block.length();  // with the paragraph break
        QList<QTextLayout::FormatRange> ranges;
        QList<QBrush> breaks;  // selections that cover the paragraph break
        for (const Selection& selection : context.selections) {
            const int a = std::max(selection.cursor.selectionStart() - start, 0);
            // Selections are clipped to the paragraph's text without its break: a selection from
            // 10 to 30 over a paragraph at 20 of length 6 gives 0 to 5.
            const int b = std::min(selection.cursor.selectionEnd() - start, length - 1);
            if (a < b) ranges.append({a, b - a, selection.format});
            const int breakAt = start + length - 1;
            // The last paragraph's break is never shown as selected; only selections with a
            // background brush get the strip.
            if (block.next().isValid() && selection.cursor.selectionStart() <= breakAt && selection.cursor.selectionEnd() > breakAt
                && selection.format.hasProperty(QTextFormat::BackgroundBrush))
                breaks.append(selection.format.background());
        }
        lines.draw(painter, ranges, clip);
        if (isTableRow(block.blockFormat())) drawRowBorders(painter, block, lines.whole());
        if (!breaks.isEmpty() && lines.count() > 0) {
            const ParagraphLine line = lines.at(lines.count() - 1);
            const QRectF box = line.naturalTextRect();
            // The strip sits just past the right edge of the last line's text.
            for (const QBrush& brush : breaks) painter->fillRect(QRectF(box.right(), box.top(), kSelectedBreakWidth, line.height()), brush);
        }
        // The cursor may also be at the paragraph break's position, its last one.
        if (context.cursorPosition >= start && context.cursorPosition < start + length)
            lines.drawCursor(painter, context.cursorPosition - start);
    }
    painter->restore();
}

namespace {

// Draws a line word by word, each word at the place the line gives it. A recorded picture keeps a
// justified run only as its text and width and lays it out again when it is replayed, so its words
// (or letters) land elsewhere; words drawn one by one carry no justification and replay exactly.
// A line holding an object is drawn whole (its objects need the document's layout). `text` and
// `formats` are the paragraph's, the formats in order.
void drawLineByWords(QPainter* painter, const QString& text, const QList<QTextLayout::FormatRange>& formats,
                     const ParagraphLine& line, QPaintDevice* device) {
    // A word is a run of non-space characters within the line.
    const int end = line.textStart() + line.textLength();
    if (QStringView(text).mid(line.textStart(), line.textLength()).contains(QChar::ObjectReplacementCharacter)) {
        line.draw(painter);
        return;
    }
    // The first format that reaches into the line; the formats do not overlap, so their ends are in order too.
    auto first = std::lower_bound(formats.begin(), formats.end(), line.textStart(),
                                  [](const QTextLayout::FormatRange& f, int at) { return f.start + f.length <= at; });
    for (int i = line.textStart(); i < end;) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        int j = i;
        while (j < end && !text.at(j).isSpace()) ++j;
        // Each word is laid out on its own with the line's font, on the given paint device.
        QTextLayout word(text.mid(i, j - i), line.layout().font(), device);
        QList<QTextLayout::FormatRange> own;
        while (first != formats.end() && first->start + first->length <= i) ++first;
        for (auto f = first; f != formats.end() && f->start < j; ++f) {
            const int a = std::max(f->start, i), b = std::min(f->start + f->length, j);
            // Clipped to the word and made relative to it: a format over 5 to 15 and a word over
            // 10 to 14 give 0 to 4.
            if (a < b) own.append({a - i, b - a, f->format});
        }
        word.setFormats(own);
        word.beginLayout();
        QTextLine wordLine = word.createLine();
        // One line as wide as the word's characters, so the word is never wrapped.
        if (wordLine.isValid()) wordLine.setNumColumns(j - i);
        word.endLayout();
        if (wordLine.isValid())
            word.draw(painter, QPointF(line.cursorToX(i), line.top() + line.ascent() - wordLine.ascent()));
        i = j;
    }
}

}  // namespace

void ParagraphLayout::drawLines(QPainter* painter, const QPalette& palette, int from, int to) const {
    QTextDocument* doc = document();
    // Word-by-word drawing is used only when recording into a picture.
    const bool byWords = painter->device() && painter->device()->devType() == QInternal::Picture;
    painter->save();
    painter->setPen(palette.color(QPalette::Text));
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        const ParagraphLines lines = placedLines(block);
        if (isTableRow(block.blockFormat())) {
            // Table rows are drawn whole.
            lines.whole()->draw(painter, QPointF(0, 0));
            drawRowBorders(painter, block, lines.whole());
            continue;
        }
        const bool justified = block.blockFormat().alignment() & Qt::AlignJustify;
        QString text;
        QList<QTextLayout::FormatRange> formats;
        // The paragraph's text and formats are needed only for lines drawn word by word.
        if (byWords && justified) {
            text = block.text();
            formats = block.textFormats();
        }
        // Starts at the line holding `from`; lines starting before `from` or at `to` and after are
        // not drawn.
        for (int i = lines.lineNumberOf(std::max(0, from - block.position())); i < lines.count(); ++i) {
            const ParagraphLine line = lines.at(i);
            const int start = block.position() + line.textStart();
            if (start < from) continue;
            if (start >= to) break;
            // The last line and a line ended by a forced break are not stretched: they replay as drawn.
            const int lineEnd = line.textStart() + line.textLength();
            const bool stretched = byWords && justified && i + 1 < lines.count() &&
                                   !(lineEnd > 0 && text.at(lineEnd - 1) == QChar::LineSeparator);
            if (stretched) drawLineByWords(painter, text, formats, line, paintDevice());
            else line.draw(painter);
        }
    }
    painter->restore();
}

void ParagraphLayout::drawLabels(QPainter* painter, const ParagraphNumbers& numbers, const QRectF& clip,
                                 const QPaintDevice* layoutDevice, const QPalette& palette) const {
    // The paragraph at the clip's top, from a fuzzy hit test; a result of -1 is raised to 0.
    const int top = std::max(0, hitTest(clip.topLeft(), Qt::FuzzyHit));
    for (QTextBlock block = document()->findBlock(top); block.isValid(); block = block.next()) {
        // The first paragraph whose top is below the clip ends the labels.
        if (blockBoundingRect(block).top() > clip.bottom()) break;
        drawLabel(painter, block, numbers, layoutDevice, palette);
    }
}

void ParagraphLayout::drawLabel(QPainter* painter, const QTextBlock& block, const ParagraphNumbers& numbers,
                                const QPaintDevice* layoutDevice, const QPalette& palette) const {
    const ParagraphLines lines = placedLines(block);
    if (lines.count() == 0) return;
    const ParagraphLine first = lines.at(0);
    // The label is anchored at the first line's left edge and baseline.
    drawParagraphLabel(*painter, block, numbers, layoutDevice, palette, QPointF(first.origin().x(), first.top() + first.ascent()));
}

}  // namespace richedit
