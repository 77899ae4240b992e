// Geometry of the engine: the formatting rectangle, zoom, scrolling, and the display-line queries.
#include "platform/richedit/engine_private.h"
#include "platform/richtext/textformat.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace richedit {

namespace {
// Both are viewport pixels and do not scale with the zoom.
constexpr int kSelectionBarWidth = 8;
constexpr int kLeftInset = 2;
}  // namespace

// The zoom is the ratio of the two numbers, 3 and 2 giving 1.5. A zero or negative part gives 1.0,
// so no caller ever divides by zero.
double Engine::Private::zoom() const { return (zoomNum > 0 && zoomDen > 0) ? double(zoomNum) / zoomDen : 1.0; }

int Engine::Private::selectionBarWidth() const { return (options & ECO_SELECTIONBAR) ? kSelectionBarWidth : 0; }

QRect Engine::Private::effectiveFormatRect() const {
    // An explicit formatting rectangle is used as it is, without the selection strip or inset.
    if (!formatRect.isEmpty()) return formatRect;
    // A hidden engine's viewport is laid out only when it is shown: until then its own size stands in.
    QRect r = q->isVisible() ? q->viewport()->rect() : QRect(QPoint(0, 0), q->contentsRect().size());
    r.setLeft(r.left() + selectionBarWidth() + kLeftInset);
    // The width is kept at 1 or more so the wrap width never reaches zero. A 400 px viewport with
    // the strip gives left 10 and width 390.
    if (r.width() < 1) r.setWidth(1);
    return r;
}

qreal Engine::Private::wrapWidth() const {
    qreal width = effectiveFormatRect().width();
    // Text wraps as if the vertical scroll bar were there, so that the bar coming or going does not
    // lay the whole document out again.
    if (formatRect.isEmpty() && !(q->isVisible() && q->verticalScrollBar()->isVisible()))
        width -= q->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, q->verticalScrollBar());
    // The result is in layout units: 390 px with the scroll bar extent e subtracted, at zoom 1.5,
    // gives (390 - e) / 1.5, and never less than 1.
    return std::max(1.0, width / zoom());
}

void Engine::Private::updateLayoutWidth() {
    const qreal width = wrapWidth();
    QTextOption option = doc->defaultTextOption();
    const QTextOption::WrapMode wrap = wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap;
    // A change of a thousandth of a unit or less does not count, so rounding noise never triggers
    // a new layout.
    const bool newWidth = std::abs(doc->textWidth() - width) > 0.001;
    // The view keeps the line at its top through a new width (zoom, window size).
    const int shownFirst = newWidth && q->isVisible() && q->verticalScrollBar()->value() > 0
                               ? hitTest(toLayout(QPointF(0, effectiveFormatRect().top())))
                               : -1;
    // The document tells its layout of either change, which lays everything out again.
    if (option.wrapMode() != wrap) {
        option.setWrapMode(wrap);
        doc->setDefaultTextOption(option);
    }
    if (newWidth) doc->setTextWidth(width);
    updateScrollBars();
    // Scrolls so the position found at the top of the old view starts the view again at the new
    // width.
    if (shownFirst >= 0) q->verticalScrollBar()->setValue(int(std::lround(caretRect(shownFirst).top() * zoom())));
}

void Engine::Private::updateScrollBars() {
    const QRect rect = effectiveFormatRect();
    QSizeF size = doc->documentLayout()->documentSize();
    const double z = zoom();
    const int viewHeight = q->viewport()->height();
    // Pixel height is the layout height times the zoom, rounded up, plus the rectangle's top: 1000
    // units at zoom 1.5 with top 0 give 1500 px.
    int contentHeight = int(std::ceil(size.height() * z)) + rect.top();
    QScrollBar* v = q->verticalScrollBar();
    // The height of text not laid out yet is a guess (a change over the whole document lays it all
    // out anew). Before a short guess pulls the view off the text it shows, the text down to the
    // view's bottom is laid out.
    if (contentHeight - viewHeight < v->value()) {
        layout->hitTest(toLayout(QPointF(0, viewHeight)), Qt::FuzzyHit);
        size = doc->documentLayout()->documentSize();
        contentHeight = int(std::ceil(size.height() * z)) + rect.top();
    }
    v->setRange(0, std::max(0, contentHeight - viewHeight));
    // Text above the view laid out again at a new width: the view stays on the text it shows.
    if (layout->shiftPending()) {
        // Fractions of a pixel carry over between calls so repeated shifts do not drift: a shift
        // of 2.4 scrolls 2 px and keeps 0.4 for next time.
        const double shift = layout->takeShift() * z + shiftCarry;
        const int pixels = int(std::lround(shift));
        shiftCarry = shift - pixels;
        v->setValue(v->value() + pixels);
    }
    v->setPageStep(std::max(1, viewHeight));
    // One scroll step is 20 layout units at the current zoom, and at least one pixel.
    v->setSingleStep(std::max(1, int(20 * z)));
    QScrollBar* h = q->horizontalScrollBar();
    // Wrapped text never scrolls sideways.
    if (wordWrap) {
        h->setRange(0, 0);
    } else {
        const int contentWidth = int(std::ceil(size.width() * z)) + rect.left() + 2;
        h->setRange(0, std::max(0, contentWidth - q->viewport()->width()));
        h->setPageStep(std::max(1, q->viewport()->width()));
        h->setSingleStep(std::max(1, int(20 * z)));
    }
}

QPointF Engine::Private::toView(QPointF p) const {
    const QRect rect = effectiveFormatRect();
    const double z = zoom();
    // Maps layout to viewport coordinates, and toLayout below is its inverse. With left 10, zoom 2
    // and no scrolling, layout x 5 maps to view x 20, and view x 20 maps back to (20 - 10) / 2 =
    // 5.
    return {rect.left() + p.x() * z - q->horizontalScrollBar()->value(), rect.top() + p.y() * z - q->verticalScrollBar()->value()};
}

QPointF Engine::Private::toLayout(QPointF p) const {
    const QRect rect = effectiveFormatRect();
    const double z = zoom();
    return {(p.x() - rect.left() + q->horizontalScrollBar()->value()) / z,
            (p.y() - rect.top() + q->verticalScrollBar()->value()) / z};
}

void Engine::Private::syncHiddenWidth() const {
    // While hidden, the width follows the widget's own size, so every query brings it up to date
    // first. The const_cast lets const queries do that.
    if (!q->isVisible()) const_cast<Private*>(this)->updateLayoutWidth();
}

QRectF Engine::Private::caretRect(int position) const {
    syncHiddenWidth();
    position = std::clamp(position, 0, length());
    const QTextBlock block = doc->findBlock(position);
    return layout->caretRect(block, position - block.position());
}

int Engine::Private::hitTest(QPointF p) const {
    syncHiddenWidth();
    // Points above the text hit the first line. A negative result from the layout means past the
    // end, and gives the document length.
    if (p.y() < 0) p.setY(0);
    const int pos = layout->hitTest(p, Qt::FuzzyHit);
    return pos < 0 ? length() : std::clamp(pos, 0, length());
}

void Engine::Private::ensureVisible(int position) {
    // The caret rectangle is taken before updateScrollBars, so the range already covers any text
    // laid out to find it.
    const QRectF caretLayout = caretRect(position);
    const double z = zoom();
    const QRect rect = effectiveFormatRect();
    QScrollBar* v = q->verticalScrollBar();
    QScrollBar* h = q->horizontalScrollBar();
    updateScrollBars();
    const int top = int(std::floor(rect.top() + caretLayout.top() * z));
    const int bottom = int(std::ceil(rect.top() + caretLayout.bottom() * z));
    const int viewHeight = q->viewport()->height();
    if (top < v->value()) v->setValue(top - rect.top());
    else if (bottom > v->value() + viewHeight) v->setValue(bottom - viewHeight);
    if (!wordWrap) {
        const int x = int(rect.left() + caretLayout.left() * z);
        const int viewWidth = q->viewport()->width();
        // When the caret leaves the view sideways, it is brought back a third of the view width
        // inside the edge it crossed. For a 300 px view and a caret 20 px past the right edge, the
        // view scrolls 120 px right.
        if (x < h->value() + rect.left()) h->setValue(std::max(0, x - rect.left() - viewWidth / 3));
        else if (x > h->value() + viewWidth - 2) h->setValue(x - viewWidth + viewWidth / 3);
    }
}

// ---- display-line queries -----------------------------------------------------------------------

int Engine::getLineCount() const {
    d->wholeDocument();
    d->syncHiddenWidth();
    return d->layout->lineCount();
}

int Engine::exLineFromChar(int cp) const {
    // A negative `cp` stands for the caret; other values are clamped into the document. Lines
    // count display lines over the whole document.
    if (cp < 0) cp = d->caret;
    cp = std::clamp(cp, 0, d->length());
    d->syncHiddenWidth();
    return d->layout->lineOfPosition(cp);
}

int Engine::lineIndex(int line) const {
    // A negative `line` stands for the caret's line. A line past the last gives -1, and a
    // paragraph with no lines counts as one line starting at its own start.
    if (line < 0) line = exLineFromChar(-1);
    d->syncHiddenWidth();
    int inBlock = 0;
    const QTextBlock block = d->layout->blockOfLine(line, inBlock);
    if (!block.isValid()) return -1;
    const ParagraphLines lines = d->layout->linesOf(block);
    if (lines.count() == 0) return block.position();
    return block.position() + lines.at(inBlock).textStart();
}

namespace {
// The line of `block` numbered `inBlock` among its `lines`, as [start, length) relative to the
// paragraph; `raw` is the document's text.
std::pair<int, int> lineSpan(const QTextBlock& block, const ParagraphLines& lines, int inBlock, const QString& raw) {
    // `block.length()` includes the paragraph separator, so one is subtracted. The start and
    // length are clamped into the paragraph's text.
    const int blockLength = block.length() - 1;
    if (lines.count() == 0) return {0, blockLength};
    const ParagraphLine line = lines.at(inBlock);
    const int start = std::min(line.textStart(), blockLength);
    int len = std::clamp(line.textLength(), 0, blockLength - start);
    // A soft line break ends its line but is not part of its text; nor is the mark ending a table cell.
    if (len > 0 && raw[block.position() + start + len - 1] == QChar::LineSeparator) --len;
    else if (len > 0 && raw[block.position() + start + len - 1] == u'\t' && isTableRow(block.blockFormat())) --len;
    return {start, len};
}
}  // namespace

std::vector<std::pair<int, int>> Engine::paragraphLines(const QTextBlock& block) const {
    d->syncHiddenWidth();
    const ParagraphLines lines = d->layout->linesOf(block);
    // A paragraph with no lines still yields one span: an empty paragraph gives [0,0).
    const int count = std::max(1, lines.count());
    const QString& raw = d->rawText();
    std::vector<std::pair<int, int>> spans;
    spans.reserve(count);
    for (int i = 0; i < count; ++i) spans.push_back(lineSpan(block, lines, i, raw));
    return spans;
}

int Engine::lineLength(int cp) const {
    const int line = exLineFromChar(cp);
    int inBlock = 0;
    const QTextBlock block = d->layout->blockOfLine(line, inBlock);
    if (!block.isValid()) return 0;
    // An invalid line gives length 0.
    return lineSpan(block, d->layout->linesOf(block), inBlock, d->rawText()).second;
}

QString Engine::getLine(int line, int maxChars) const {
    d->syncHiddenWidth();
    int inBlock = 0;
    const QTextBlock block = d->layout->blockOfLine(line, inBlock);
    if (!block.isValid() || maxChars <= 0) return {};
    const QString& raw = d->rawText();
    const ParagraphLines lines = d->layout->linesOf(block);
    const auto [start, len] = lineSpan(block, lines, inBlock, raw);
    const int from = block.position() + start;
    const bool lastLineOfParagraph = inBlock >= lines.count() - 1;
    QString text;
    text.reserve(std::min(len + 1, maxChars));
    text.append(QStringView(raw).mid(from, std::min(len, maxChars)));
    // A line that ends a paragraph gets "\r" unless it is the document's last paragraph, and a
    // soft break gets "\v". The final left() can cut the terminator too: "ab" with maxChars 2
    // stays "ab".
    if (lastLineOfParagraph && block.next().isValid()) text += u'\r';
    else if (!lastLineOfParagraph && from + len < raw.size() && raw[from + len] == QChar::LineSeparator) text += u'\v';
    return text.left(maxChars);
}

bool Engine::Private::sameLine(int a, int b) const {
    const QTextBlock block = doc->findBlock(a);
    // Positions in different paragraphs are never on the same line.
    if (!block.contains(b)) return false;
    const ParagraphLines lines = layout->linesOf(block);
    return lines.lineNumberOf(a - block.position()) == lines.lineNumberOf(b - block.position());
}

int Engine::Private::neighbourLineStart(int position, int step) const {
    const QTextBlock block = doc->findBlock(position);
    const ParagraphLines lines = layout->linesOf(block);
    // `step` is -1 or +1. Crossing a paragraph edge upward gives the start of the last line of the
    // paragraph above, and downward the start of the next paragraph; past the document's edges the
    // result is -1.
    const int line = lines.lineNumberOf(position - block.position()) + step;
    if (line >= 0 && line < lines.count()) return block.position() + lines.at(line).textStart();
    if (step < 0) {
        const QTextBlock above = block.previous();
        if (!above.isValid()) return -1;
        const ParagraphLines aboveLines = layout->linesOf(above);
        const int count = aboveLines.count();
        return above.position() + (count > 0 ? aboveLines.at(count - 1).textStart() : 0);
    }
    const QTextBlock below = block.next();
    return below.isValid() ? below.position() : -1;
}

int Engine::firstVisibleLine() const {
    // The view's top is taken in layout units and kept at 0 or more before the hit test.
    const QPointF top = d->toLayout(QPointF(d->effectiveFormatRect().left(), 0));
    return exLineFromChar(d->hitTest(QPointF(0, std::max(0.0, top.y()))));
}

QPoint Engine::posFromChar(int cp) const {
    // The result is in viewport coordinates, like the point charFromPos takes.
    const QRectF r = d->caretRect(cp);
    return d->toView(r.topLeft()).toPoint();
}

int Engine::charFromPos(const QPoint& point) const { return d->hitTest(d->toLayout(point)); }

}  // namespace richedit
