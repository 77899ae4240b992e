// Drawing the engine: the document through its layout, with the selection, the caret and the
// detected links and the marks of misspelt words laid over it as display-only formats, and the
// bullets and numbers of paragraphs.
#include "platform/richedit/engine_formatrange.h"
#include "platform/richedit/engine_private.h"
#include "platform/richtext/numbering.h"
#include "platform/richtext/textformat.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>
#include <limits>

namespace richedit {

void Engine::paintEvent(QPaintEvent* event) {
    // The paragraph at the view's top left is handed to the layout as its anchor before anything
    // is measured.
    d->layout->setAnchor(d->doc->findBlock(d->hitTest(d->toLayout(QPointF(0, 0)))).blockNumber());
    if (d->layout->shiftPending()) d->updateScrollBars();  // the view follows the text it shows first
    QPainter painter(viewport());
    const QColor background = d->background.isValid() ? d->background : palette().color(QPalette::Base);
    painter.fillRect(event->rect(), background);

    const QRect rect = d->effectiveFormatRect();
    const double z = d->zoom();
    // The translation is in viewport pixels and the scaling comes after it, so scroll bar values
    // stay in pixels while everything drawn later is in layout units.
    painter.translate(rect.left() - horizontalScrollBar()->value(), rect.top() - verticalScrollBar()->value());
    painter.scale(z, z);
    // The damaged area is mapped back into layout units, so only what it covers is drawn.
    const QRectF clip = painter.transform().inverted().mapRect(QRectF(event->rect()));

    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette = palette();
    if (!(d->defaultFormat.dwEffects & CFE_AUTOCOLOR))
        ctx.palette.setColor(QPalette::Text, colorFromRef(d->defaultFormat.crTextColor));
    const CHARRANGE sel = d->selection();
    const bool focused = hasFocus();
    // The caret is drawn only for an empty, focused selection in the visible phase of the blink.
    if (sel.cpMin == sel.cpMax && focused && d->caretVisible) ctx.cursorPosition = d->caret;

    // The positions at the clip's corners bound every overlay below.
    const int first = d->hitTest(clip.topLeft());
    const int last = d->hitTest(clip.bottomRight());
    // A document has no background colour of its own: the default one goes under the visible text
    // that sets none.
    if (!(d->defaultFormat.dwEffects & CFE_AUTOBACKCOLOR)) {
        QTextCharFormat back;
        back.setBackground(colorFromRef(d->defaultFormat.crBackColor));
        for (QTextBlock block = d->doc->findBlock(first); block.isValid() && block.position() <= last; block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // Fragments with a background of their own keep it; the others get the default
                // background as an extra display format.
                if (it.fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush)) continue;
                QTextCursor c(d->doc);
                c.setPosition(it.fragment().position());
                c.setPosition(it.fragment().position() + it.fragment().length(), QTextCursor::KeepAnchor);
                ctx.selections.append({c, back});
            }
    }
    if (!d->isPlain() || d->autoUrl) {
        QTextCharFormat linkFormat;
        linkFormat.setForeground(palette().color(QPalette::Link));
        linkFormat.setFontUnderline(true);
        // std::max(first, last) + 1 keeps the range at least one character even when last comes
        // before first: with first 120 and last 118 it asks for 120 to 121.
        for (const CHARRANGE& link : d->linksIn(first, std::max(first, last) + 1)) {
            QTextCursor c(d->doc);
            c.setPosition(link.cpMin);
            c.setPosition(link.cpMax, QTextCursor::KeepAnchor);
            ctx.selections.append({c, linkFormat});
        }
    }
    // Marked words get a red wave underline and are never stored in the text.
    if (d->markSource) {
        QTextCharFormat markFormat;
        markFormat.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        markFormat.setUnderlineColor(Qt::red);
        for (const CHARRANGE& mark : d->markSource->marksIn(first, std::max(first, last) + 1)) {
            QTextCursor c(d->doc);
            c.setPosition(mark.cpMin);
            c.setPosition(mark.cpMax, QTextCursor::KeepAnchor);
            ctx.selections.append({c, markFormat});
        }
    }
    // The selection is added last, so its colours win where it overlaps links or marks; unfocused,
    // it shows in the inactive colours, and only when hideSelection is off.
    if (sel.cpMin != sel.cpMax && (focused || !d->hideSelection)) {
        QTextCursor c(d->doc);
        c.setPosition(sel.cpMin);
        c.setPosition(sel.cpMax, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        const QPalette::ColorGroup group = focused ? QPalette::Active : QPalette::Inactive;
        f.setBackground(palette().brush(group, QPalette::Highlight));
        f.setForeground(palette().brush(group, QPalette::HighlightedText));
        ctx.selections.append({c, f});
    }
    d->doc->documentLayout()->draw(&painter, ctx);
    // Numbers are recounted from the first changed character to the last visible paragraph; the
    // change mark is then set to the largest int, so only later edits cause a recount.
    d->numbers.update(*d->doc, d->contentRevision, d->numbersChangedFrom, d->doc->findBlock(last).blockNumber());
    d->numbersChangedFrom = std::numeric_limits<int>::max();
    d->layout->drawLabels(&painter, d->numbers, clip, &d->layoutDevice, ctx.palette);
    drawPageBreaks(painter, *d->doc, clip, ctx.palette.color(QPalette::Text));
    d->paintObjectFrame(painter);
    d->paintPreedit(painter);

    // While something is dragged over the engine, a dotted line marks where it would land.
    if (d->dropCaret >= 0) {
        const QRectF r = d->caretRect(d->dropCaret);
        painter.setPen(QPen(palette().color(QPalette::Text), 0, Qt::DotLine));
        painter.drawLine(r.topLeft(), r.bottomLeft());
    }
    // The held background layout goes on once a paint has happened.
    d->releaseBackground();
}

void Engine::setMarkSource(MarkSource* source) {
    d->markSource = source;
    viewport()->update();
}

Engine::MarkSource* Engine::markSource() const { return d->markSource; }

void Engine::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    d->updateLayoutWidth();
}

// The offsets are ignored because paintEvent reads the scroll bars itself; the whole viewport is
// repainted.
void Engine::scrollContentsBy(int, int) { viewport()->update(); }

void Engine::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    d->caretVisible = true;
    const int flash = QApplication::cursorFlashTime();
    // Each tick toggles visibility, so the timer runs at half the flash time: 1000 ms gives a
    // toggle every 500 ms. A flash time of 0 or less leaves a steady caret.
    if (flash > 0) d->caretTimer.start(flash / 2, this);
    viewport()->update();
}

void Engine::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // caretVisible is left as it is; paintEvent draws no caret without focus.
    d->caretTimer.stop();
    viewport()->update();
}

void Engine::timerEvent(QTimerEvent* event) {
    if (event->timerId() == d->caretTimer.timerId()) {
        d->caretVisible = !d->caretVisible;
        const QRectF r = d->caretRect(d->caret);
        const QPointF topLeft = d->toView(r.topLeft());
        const QPointF bottomRight = d->toView(r.bottomRight());
        // Only the caret's rect is repainted, grown by 2 pixels on each side for rounding.
        viewport()->update(QRectF(topLeft, bottomRight).toAlignedRect().adjusted(-2, -2, 2, 2));
        return;
    }
    if (event->timerId() == d->backgroundRelease.timerId()) return d->releaseBackground();
    QAbstractScrollArea::timerEvent(event);
}

void Engine::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // paintEvent reads the palette each time, so a palette or font change only needs a repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) viewport()->update();
}

}  // namespace richedit
