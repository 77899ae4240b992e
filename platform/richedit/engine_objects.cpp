// Embedded pictures as objects: the container's consent, the picture at a position, its displayed
// size, and the selection frame whose handles resize a selected picture by dragging. Also the
// drag-and-drop switch and the language options.
#include "platform/richedit/engine_private.h"
#include "platform/richtext/fragment.h"
#include "platform/richtext/textformat.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace richedit {

namespace {

// Used two ways: handleUnder accepts a point up to 6 pixels from a handle centre on each axis,
// which gives a 13-pixel square, and paintObjectFrame draws each handle 6 screen pixels wide.
constexpr qreal kHandleSize = 6;  // viewport pixels

// The eight handles around a frame, clockwise from the top left corner; odd ones are edge handles.
QPointF handleCentre(const QRectF& r, int handle) {
    // Handle numbers 0 to 7 are shared by handleCursor and objectMouseMove; any value outside 1 to
    // 6 falls to the left edge handle.
    switch (handle) {
    case 0: return r.topLeft();
    case 1: return {r.center().x(), r.top()};
    case 2: return r.topRight();
    case 3: return {r.right(), r.center().y()};
    case 4: return r.bottomRight();
    case 5: return {r.center().x(), r.bottom()};
    case 6: return r.bottomLeft();
    default: return {r.left(), r.center().y()};
    }
}

// Opposite handles share a cursor: top left and bottom right take the falling diagonal, top right
// and bottom left the rising one, top and bottom edges the vertical, and left and right edges the
// horizontal.
Qt::CursorShape handleCursor(int handle) {
    switch (handle) {
    case 0:
    case 4: return Qt::SizeFDiagCursor;
    case 2:
    case 6: return Qt::SizeBDiagCursor;
    case 1:
    case 5: return Qt::SizeVerCursor;
    default: return Qt::SizeHorCursor;
    }
}

// A picture's format is read at cp + 1 because the picture is the character that ends there.
QTextCharFormat formatAt(const QTextDocument* doc, int cp) { return charFormatBefore(*doc, cp + 1); }

}  // namespace

// ---- consent --------------------------------------------------------------------------------------

void Engine::setObjectCallback(ObjectCallback* callback) { d->objectCallback = callback; }
Engine::ObjectCallback* Engine::objectCallback() const { return d->objectCallback; }

// With no callback set, every object insertion is refused.
bool Engine::Private::acceptsObjectAt(int cp) const { return objectCallback && objectCallback->queryInsertObject(cp); }

bool Engine::Private::acceptsData(const QMimeData* mime) const {
    // Data without pictures needs no container's consent.
    const bool picture = mime && (mime->hasImage() || mime->hasFormat(metafileMimeType(QStringLiteral("wmf"))) ||
                                  mime->hasFormat(metafileMimeType(QStringLiteral("emf"))));
    // A null mime counts as no picture and is accepted, and so is a picture that comes with text.
    if (!picture || mime->hasText()) return true;
    // Only picture data without text reaches the callback; with no callback it is refused.
    return objectCallback && objectCallback->queryAcceptData(mime);
}

// ---- the picture at a position ----------------------------------------------------------------------

bool Engine::getObject(int cp, Picture& picture) const {
    // The range check comes first so that rawText is never indexed out of bounds; a picture can
    // only sit on an object replacement character whose format converts to a Picture.
    if (cp < 0 || cp >= d->length() || d->rawText()[cp] != QChar::ObjectReplacementCharacter) return false;
    return pictureFromFormat(formatAt(d->doc, cp), picture);
}

bool Engine::setObjectSize(int cp, int widthTwips, int heightTwips) {
    Picture picture;
    if (!getObject(cp, picture)) return false;
    // A size of zero twips still gives a one-pixel picture, so the layout never holds an empty
    // image.
    const int w = std::max(1, qRound(widthTwips / kTwipsPerLayoutPixel));
    const int h = std::max(1, qRound(heightTwips / kTwipsPerLayoutPixel));
    QTextImageFormat format = formatAt(d->doc, cp).toImageFormat();
    format.setWidth(w);
    format.setHeight(h);
    // The twips asked for are stored unrounded beside the rounded pixel size, and they are floored
    // at one pixel's worth.
    format.setProperty(PropPictureWidthTwips, std::max(widthTwips, int(kTwipsPerLayoutPixel)));
    format.setProperty(PropPictureHeightTwips, std::max(heightTwips, int(kTwipsPerLayoutPixel)));
    // The selection and the old character are captured before the write so that the recorded step
    // can restore both.
    const CHARRANGE selectionBefore = d->selection();
    Fragment before = Fragment::capture(*d->doc, cp, cp + 1);
    QTextCursor c(d->doc);
    c.setPosition(cp);
    c.setPosition(cp + 1, QTextCursor::KeepAnchor);
    // The new format is built from the current one, so only the size properties change when it
    // replaces the character's format.
    c.setCharFormat(format);
    d->history.closeTypingRun();
    d->recordFormatChange(cp, cp + 1, std::move(before), selectionBefore);
    // With no position given, the whole view is repainted.
    d->contentChanged();
    return true;
}

QRectF Engine::Private::objectRect(int cp) const {
    Picture picture;
    if (!q->getObject(cp, picture)) return {};
    // A hidden engine first takes up its own width, so the lines asked for below belong to the
    // current wrap.
    syncHiddenWidth();
    const QTextBlock block = doc->findBlock(cp);
    const int rel = cp - block.position();
    const ParagraphLine line = layout->placedLines(block).forPosition(rel);
    // An invalid line, where the paragraph is not placed, gives an empty rect; callers treat that
    // as no picture.
    if (!line.isValid()) return {};
    const QTextImageFormat format = formatAt(doc, cp).toImageFormat();
    // Pictures stand on the baseline.
    const qreal bottom = line.top() + line.ascent();
    // For example, with a line top of 100, an ascent of 12 and a picture 40 high, the rect runs
    // from 72 to 112, so a tall picture rises above the line.
    return {line.cursorToX(rel), bottom - format.height(), format.width(), format.height()};
}

int Engine::Private::selectedObject() const {
    const CHARRANGE sel = selection();
    // Only a lone selected picture counts; a picture inside a longer selection gives -1.
    if (sel.cpMax - sel.cpMin != 1) return -1;
    Picture picture;
    return q->getObject(sel.cpMin, picture) ? sel.cpMin : -1;
}

int Engine::Private::objectUnder(QPointF viewPoint) const {
    const QPointF p = toLayout(viewPoint);
    const int hit = hitTest(p);
    // hitTest gives the nearest position, which is after the picture when the point is over its
    // right half, so both neighbours are tried; an empty rect never contains a point.
    for (int cp : {hit - 1, hit}) {
        if (objectRect(cp).contains(p)) return cp;
    }
    return -1;
}

int Engine::Private::handleUnder(QPointF viewPoint) const {
    const int cp = selectedObject();
    if (cp < 0) return -1;
    const QRectF r = objectRect(cp);
    // The frame is compared in viewport pixels, so the grab distance stays the same at any zoom;
    // on a tiny picture, where handles overlap, the lowest number wins.
    const QRectF view(toView(r.topLeft()), toView(r.bottomRight()));
    for (int handle = 0; handle < 8; ++handle) {
        const QPointF c = handleCentre(view, handle);
        if (std::abs(c.x() - viewPoint.x()) <= kHandleSize && std::abs(c.y() - viewPoint.y()) <= kHandleSize) return handle;
    }
    return -1;
}

// ---- selecting and resizing with the mouse -------------------------------------------------------

bool Engine::Private::objectMousePress(QPointF viewPoint, Qt::KeyboardModifiers modifiers) {
    // Shift-presses are never taken here; false leaves the press to the caller.
    if (modifiers & Qt::ShiftModifier) return false;
    const int handle = handleUnder(viewPoint);
    if (handle >= 0) {
        // A press on a handle starts a resize: resizeHandle at 0 or more marks the drag, and the
        // frame starts at the picture's present rect.
        resizeHandle = handle;
        resizeFrame = objectRect(selectedObject());
        return true;
    }
    const int cp = objectUnder(viewPoint);
    if (cp < 0) return false;
    // A click on a picture selects it whole.
    setSelection(cp, cp + 1);
    // The picture is now selectedObject, so the next paint draws its frame and handles.
    q->viewport()->update();
    return true;
}

bool Engine::Private::objectMouseMove(QPointF viewPoint) {
    // With no drag under way, only the pointer shape changes over a handle; elsewhere the move is
    // left to the caller and the cursor is not reset here.
    if (resizeHandle < 0) {
        const int handle = handleUnder(viewPoint);
        if (handle >= 0) {
            q->viewport()->setCursor(handleCursor(handle));
            return true;
        }
        return false;
    }
    // Each move starts again from the picture's present rect rather than the last frame, so the
    // pointer position alone decides the frame.
    const QRectF original = objectRect(selectedObject());
    // If the picture is gone, the move is swallowed and the drag stays on until release.
    if (original.isEmpty()) return true;
    const QPointF p = toLayout(viewPoint);
    // The handle follows the pointer; the opposite edges stay.
    qreal left = original.left(), top = original.top(), right = original.right(), bottom = original.bottom();
    const int h = resizeHandle;
    // Each moved edge stays at least one layout unit from its opposite edge, so the frame never
    // inverts.
    if (h == 0 || h == 6 || h == 7) left = std::min(p.x(), right - 1);
    if (h == 2 || h == 3 || h == 4) right = std::max(p.x(), left + 1);
    if (h == 0 || h == 1 || h == 2) top = std::min(p.y(), bottom - 1);
    if (h == 4 || h == 5 || h == 6) bottom = std::max(p.y(), top + 1);
    QRectF frame(QPointF(left, top), QPointF(right, bottom));
    if (h % 2 == 0) {
        // Corners keep the picture's proportions, taking the larger of the two scales.
        const qreal scale = std::max(frame.width() / original.width(), frame.height() / original.height());
        const QSizeF size(original.width() * scale, original.height() * scale);
        frame.setSize(size);
        // setSize keeps the top left, so for the left and top corners the frame is moved back
        // until the original right or bottom edge anchors it.
        if (h == 0 || h == 6) frame.moveRight(original.right());
        if (h == 0 || h == 2) frame.moveBottom(original.bottom());
    }
    // Only the frame changes while dragging; the picture keeps its size until the mouse is
    // released.
    resizeFrame = frame;
    q->viewport()->update();
    return true;
}

bool Engine::Private::objectMouseRelease(QPointF viewPoint) {
    if (resizeHandle < 0) return false;
    // The last move applies the release point before the frame is read.
    objectMouseMove(viewPoint);
    const int cp = selectedObject();
    const QSizeF size = resizeFrame.size();
    // The drag state is cleared before the resize, so the repaint after it no longer draws the
    // dotted frame.
    resizeHandle = -1;
    resizeFrame = {};
    // cp is -1 when the lone selected picture is gone; then nothing is resized.
    if (cp >= 0 && !size.isEmpty())
        q->setObjectSize(cp, qRound(size.width() * kTwipsPerLayoutPixel), qRound(size.height() * kTwipsPerLayoutPixel));
    q->viewport()->update();
    return true;
}

void Engine::Private::paintObjectFrame(QPainter& painter) const {
    const int cp = selectedObject();
    // The frame is drawn only for a lone selected picture while the engine has focus.
    if (cp < 0 || !q->hasFocus()) return;
    const QRectF r = objectRect(cp);
    if (r.isEmpty()) return;
    painter.save();
    // Handles keep their screen size whatever the zoom.
    const qreal z = zoom();
    // The painter is scaled by the zoom, so the half size is divided by it: at zoom 2, half is 1.5
    // layout units, which is 3 pixels.
    const qreal half = kHandleSize / 2 / z;
    // A pen width of 0 is a cosmetic one-pixel line at any scale.
    painter.setPen(QPen(q->palette().color(QPalette::Text), 0, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.setBrush(q->palette().color(QPalette::Text));
    for (int handle = 0; handle < 8; ++handle) {
        const QPointF c = handleCentre(r, handle);
        painter.drawRect(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
    }
    // During a drag, the prospective size is outlined dotted over the picture.
    if (resizeHandle >= 0 && !resizeFrame.isEmpty()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(q->palette().color(QPalette::Text), 0, Qt::DotLine));
        painter.drawRect(resizeFrame);
    }
    painter.restore();
}

// ---- switches -------------------------------------------------------------------------------------

void Engine::setDragDrop(bool on) {
    d->dragDrop = on;
    // Drops are switched on both the widget and its viewport.
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
}

bool Engine::dragDrop() const { return d->dragDrop; }

void Engine::setLangOptions(std::uint32_t options) {
    d->langOptions = options;
    QFont font = d->doc->defaultFont();
    // With IMF_AUTOFONT, Qt may fall back to other fonts for characters the default font lacks;
    // without it, font merging is turned off.
    font.setStyleStrategy((options & IMF_AUTOFONT) ? QFont::PreferDefault : QFont::NoFontMerging);
    // The option is stored in any case, but an unchanged font skips the relayout.
    if (font == d->doc->defaultFont()) return;
    d->doc->setDefaultFont(font);
    d->layout->relayout();
    d->updateScrollBars();
    viewport()->update();
}

std::uint32_t Engine::langOptions() const { return d->langOptions; }

}  // namespace richedit
