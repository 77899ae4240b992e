// Format-range: pagination and rendering of the text onto any paint device, in twips.
#include "platform/richedit/engine_formatrange.h"

#include "platform/richedit/engine_private.h"
#include "platform/richtext/fragment.h"
#include "platform/richtext/numbering.h"
#include "platform/richtext/textformat.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace richedit {

void FormatRangeCache::build(const QTextDocument& source, int revision, int widthTwips) {
    doc_ = std::make_unique<QTextDocument>();
    device_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    device_.setDotsPerMeterX(qRound(96 / 0.0254));
    device_.setDotsPerMeterY(qRound(96 / 0.0254));
    doc_->setUndoRedoEnabled(false);
    doc_->setDocumentMargin(0);
    doc_->setUseDesignMetrics(true);
    doc_->setDefaultFont(source.defaultFont());
    QTextOption option = source.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc_->setDefaultTextOption(option);
    QTextCursor cursor(doc_.get());
    cursor.beginEditBlock();
    Fragment::capture(source, 0, source.characterCount() - 1).insertAt(cursor, &source);
    cursor.endEditBlock();
    doc_->setTextWidth(std::max(1.0, widthTwips / kTwipsPerLayoutPixel));
    // The same paragraph layout as on screen, all of it now: pages are counted right away.
    layout_ = new ParagraphLayout(doc_.get());
    layout_->setPaintDevice(&device_);
    layout_->setBackgroundLayout(false);
    doc_->setDocumentLayout(layout_);
    layout_->completeLayout();
    numbers_ = ParagraphNumbers{};  // a new copy, perhaps at the old one's address
    numbers_.update(*doc_, revision);
    revision_ = revision;
    widthTwips_ = widthTwips;
}

namespace {

// The resolution that maps twips to the painter's units: the target's, whatever the painter draws
// on (a recorded picture has no resolution of its own; a page shown scaled on screen or replayed on
// another printer draws in the target's pixels), so a page draws the same wherever it goes.
QPointF renderDpi(const QPainter* painter, const QPaintDevice* target) {
    const QPaintDevice* device = target ? target : painter->device();
    if (!device) return {96, 96};
    return {qreal(device->logicalDpiX()), qreal(device->logicalDpiY())};
}

}  // namespace

PageSettings Engine::pageSettings() const {
    return richedit::pageSettings(*d->doc);
}

void Engine::setPageSettings(const PageSettings& settings) {
    richedit::setPageSettings(*d->doc, settings);
}

int Engine::formatRange(const FORMATRANGE* range, bool render) {
    if (!range) {
        d->formatCache.reset();
        return 0;
    }
    d->wholeDocument();
    const int length = d->length();
    const int start = std::clamp(range->chrg.cpMin, 0, length);
    const int stop = (range->chrg.cpMax < 0 || range->chrg.cpMax > length) ? length : std::max(start, range->chrg.cpMax);
    const int widthTwips = range->rc.right - range->rc.left;
    const int heightTwips = range->rc.bottom - range->rc.top;
    // A page that cannot hold anything takes nothing: the caller sees no progress and stops.
    if (widthTwips <= 0 || heightTwips <= 0) return start;
    if (length > 0 && start >= stop) return start;

    if (!d->formatCache) d->formatCache = std::make_unique<FormatRangeCache>();
    if (!d->formatCache->matches(d->contentRevision, widthTwips)) d->formatCache->build(*d->doc, d->contentRevision, widthTwips);
    QTextDocument& doc = d->formatCache->document();
    const ParagraphLayout& pages = d->formatCache->layout();

    const qreal pageHeight = heightTwips / kTwipsPerLayoutPixel;
    QTextBlock block = doc.findBlock(start);
    ParagraphLines lines = pages.placedLines(block);
    int lineNo = lines.lineNumberOf(start - block.position());
    const qreal top = lines.count() > 0 ? lines.at(lineNo).top() : pages.blockBoundingRect(block).top();
    qreal bottom = top;
    int next = length;  // the first character that did not fit
    bool placedAny = false;
    qreal belowBottom = 0;  // what the last thing on the page draws below its box
    for (; block.isValid(); block = block.next(), lineNo = 0) {
        // A paragraph that asks for a new page starts the next one, unless it starts this one.
        if (placedAny && lineNo == 0 && (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
            next = block.position();
            break;
        }
        lines = pages.placedLines(block);
        const int count = lines.count();
        bool stopped = false;
        if (isTableRow(block.blockFormat()) && count > 0) {
            // A row's cells stand side by side: the row goes onto a page whole, and one taller than a
            // page goes onto a page of its own, clipped.
            const QRectF rect = pages.blockBoundingRect(block);
            const int rowStart = std::max(start, block.position());
            if ((rowStart >= stop || rect.bottom() - top > pageHeight) && placedAny) {
                next = rowStart;
                break;
            }
            bottom = std::max(bottom, rect.bottom());
            // The row's bottom border lies on its lower edge, half of it below.
            const PARAFORMAT2 pf = paraFormatFrom(block.blockFormat());
            belowBottom = (pf.wBorders & PFBRD_BOTTOM) ? std::min(pf.wBorderWidth / kTwipsPerLayoutPixel / 2, 1.0) : 0;
            placedAny = true;
            continue;
        }
        for (; lineNo < count; ++lineNo) {
            const ParagraphLine line = lines.at(lineNo);
            const int lineStart = block.position() + line.textStart();
            if (lineStart >= stop && placedAny) {
                next = lineStart;
                stopped = true;
                break;
            }
            const qreal lineBottom = line.top() + line.height();
            // A line taller than the whole page still goes on a page of its own, clipped, so that
            // printing always makes progress.
            if (lineBottom - top > pageHeight && placedAny) {
                next = lineStart;
                stopped = true;
                break;
            }
            bottom = std::max(bottom, lineBottom);
            belowBottom = 0;
            placedAny = true;
        }
        if (stopped) break;
    }

    if (render && range->hdc) {
        QPainter* painter = range->hdc;
        const QPointF dpi = renderDpi(painter, range->hdcTarget);
        painter->save();
        painter->translate(range->rc.left * dpi.x() / 1440.0, range->rc.top * dpi.y() / 1440.0);
        painter->scale(dpi.x() / 96.0, dpi.y() / 96.0);
        const QRectF area(0, 0, widthTwips / kTwipsPerLayoutPixel, std::min(pageHeight, bottom - top) + belowBottom);
        painter->setClipRect(area, Qt::IntersectClip);
        painter->translate(0, -top);
        // Only this page's lines are drawn: a line of the page before or after, drawn and clipped
        // away, would still be text of this page to whoever reads the output (a PDF's search).
        const int to = next >= length ? std::numeric_limits<int>::max() : next;
        QPalette palette;
        palette.setColor(QPalette::Text, Qt::black);
        pages.drawLines(painter, palette, start, to);
        const ParagraphNumbers& numbers = d->formatCache->numbers();
        for (QTextBlock b = doc.findBlock(start); b.isValid() && b.position() < to; b = b.next())
            if (b.position() >= start) pages.drawLabel(painter, b, numbers, &d->formatCache->layoutDevice(), palette);
        painter->restore();
    }
    return next;
}

void drawPageBreaks(QPainter& painter, const QTextDocument& document, const QRectF& clip, const QColor& color) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const qreal width = document.textWidth() > 0 ? document.textWidth() : clip.right();
    int first = layout->hitTest(clip.topLeft(), Qt::FuzzyHit);
    if (first < 0) first = 0;
    painter.save();
    QPen pen(color, 0, Qt::DotLine);
    painter.setPen(pen);
    for (QTextBlock block = document.findBlock(first); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.top() > clip.bottom()) break;
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            painter.drawLine(QPointF(0, rect.top()), QPointF(width, rect.top()));
    }
    painter.restore();
}

}  // namespace richedit
