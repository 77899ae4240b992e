// Keyboard, input method and mouse: editing as people expect, through the engine's own operations.
#include "platform/richedit/engine_formatkeys.h"
#include "platform/richedit/engine_private.h"
#include "platform/richtext/textformat.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDrag>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace richedit {

namespace {

// Steps once from `position` with a throwaway cursor on the document and returns where it lands,
// so Backspace and Delete remove a span the document's own cursor can stand on either side of. The
// const_cast is needed only because QTextCursor takes a non-const document; the cursor moves but
// edits nothing.
int clusterStep(const QTextDocument* doc, int position, QTextCursor::MoveOperation op) {
    QTextCursor c(const_cast<QTextDocument*>(doc));
    c.setPosition(position);
    c.movePosition(op);
    return c.position();
}

// Accepts only non-empty text free of C0 control characters and DEL. Keys such as Escape or
// Ctrl+letter put control codes into the event text, and this keeps them out of the document:
// "\x1b" gives false, "é" gives true.
bool isTypedText(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

}  // namespace

// ---- keyboard --------------------------------------------------------------------------------

void Engine::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Tab and Shift+Tab alone come through focusNextPrevChild(); with Ctrl they leave the text.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (ctrl) QAbstractScrollArea::focusNextPrevChild(key == Qt::Key_Tab && !shift);
        else e->ignore();
        return;
    }
    // Taken before any action below, so the arrow keys, Backspace, Delete and typing all work on
    // the selection as it was when the key arrived.
    const CHARRANGE sel = d->selection();

    // undo() and redo() return a value; wrapping them in void() lets the handler return in one
    // statement. Besides the platform bindings, Ctrl+Y redoes and the Insert and Delete chords
    // copy, cut and paste.
    if (e->matches(QKeySequence::Undo)) return void(undo());
    if (e->matches(QKeySequence::Redo) || (ctrl && !shift && key == Qt::Key_Y)) return void(redo());
    if (e->matches(QKeySequence::Copy) || (ctrl && key == Qt::Key_Insert)) return copy();
    if (e->matches(QKeySequence::Cut) || (shift && key == Qt::Key_Delete)) return cut();
    if (e->matches(QKeySequence::Paste) || (shift && key == Qt::Key_Insert)) return paste();
    if (e->matches(QKeySequence::SelectAll)) {
        setSel(0, -1);
        return d->publishPrimary();
    }
    // Format shortcuts are tried only after the clipboard and undo keys, so none of them can take
    // over those chords.
    if (applyFormatKey(*this, *e)) return void(emit formatKeyApplied());

    // With Shift the anchor stays and only the caret moves, which grows or shrinks the selection;
    // without Shift the selection collapses at `position`.
    auto moveTo = [&](int position) {
        d->setSelection(shift ? d->anchor : position, position, true);
        if (shift) d->publishPrimary();
    };
    // `dy` is in layout units. Going up, the probe sits `dy` above the caret's top; going down,
    // `dy` below its bottom. With dy = -1 the probe lands one unit above the caret's line. A probe
    // above the document gives position 0. `desiredX` keeps the column over a run of vertical
    // moves.
    auto verticalTarget = [&](qreal dy) {
        // The step is measured on laid-out text, also right after a zoom while the rest is estimated.
        d->layout->layOutAround(d->doc->findBlock(d->caret), std::max<qreal>(0, -dy), std::max<qreal>(0, dy));
        const QRectF r = d->caretRect(d->caret);
        if (d->desiredX < 0) d->desiredX = r.left();
        const qreal y = dy < 0 ? r.top() + dy : r.bottom() + dy;
        if (y < 0) return 0;
        int target = d->hitTest(QPointF(d->desiredX, y));
        const QTextBlock block = d->doc->findBlock(d->caret);
        if (!isTableRow(block.blockFormat())) {
            // Spaced lines leave room beside their text that still counts as their own line: when the
            // step lands there, aim at the neighbouring line itself.
            const int start = d->sameLine(target, d->caret) ? d->neighbourLineStart(d->caret, dy < 0 ? -1 : 1) : -1;
            if (start >= 0) target = d->hitTest(QPointF(d->desiredX, d->caretRect(start).center().y()));
            return target;
        }
        // Inside a table row, a hit that moved the caret is taken as it is; only a hit that stays
        // put steps out of the row.
        if (target != d->caret) return target;
        // Beyond the first or last line of a table cell lies the paragraph above or below the row.
        const QRectF row = d->layout->blockBoundingRect(block);
        const qreal beyond = dy < 0 ? row.top() - 1 : row.bottom() + 1;
        return beyond < 0 ? 0 : d->hitTest(QPointF(d->desiredX, beyond));
    };
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // Pressing Shift to go on selecting keeps the column the caret has kept so far.
    const bool modifierAlone = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                               key == Qt::Key_AltGr || key == Qt::Key_Meta;
    // Any other key forgets the remembered column, so the next Up or Down starts from the caret's
    // own x.
    if (!vertical && !modifierAlone) d->desiredX = -1;

    switch (key) {
    case Qt::Key_Left:
        // A selection without Shift collapses to its start edge and the caret does not step; Right
        // below does the same at the end edge.
        if (sel.cpMin != sel.cpMax && !shift) return d->setSelection(sel.cpMin, sel.cpMin, true);
        return moveTo(ctrl ? d->previousWordStart(d->caret) : d->visibleStep(d->caret, false));
    case Qt::Key_Right:
        if (sel.cpMin != sel.cpMax && !shift) return d->setSelection(sel.cpMax, sel.cpMax, true);
        return moveTo(ctrl ? d->nextWordStart(d->caret) : d->visibleStep(d->caret, true));
    case Qt::Key_Up: return moveTo(verticalTarget(-1));
    case Qt::Key_Down: {
        const int target = verticalTarget(1);
        // A downward step that lands before the caret, as from the last line where nothing lies
        // below, goes to the end of the document so Down never moves backwards.
        return moveTo(target < d->caret ? d->length() : target);
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // One page in layout units is the viewport height over the zoom: 600 px at zoom 1.5 is 400
        // units. The target is found before the view scrolls; the scroll bar then moves by its own
        // page step, so the caret keeps about its place on screen.
        const qreal page = viewport()->height() / d->zoom();
        const int target = verticalTarget(key == Qt::Key_PageUp ? -page : page);
        QScrollBar* v = verticalScrollBar();
        v->setValue(v->value() + (key == Qt::Key_PageUp ? -1 : 1) * v->pageStep());
        return moveTo(target);
    }
    case Qt::Key_Home:
        // Home goes to the start of the display line, not of the paragraph; Ctrl+Home goes to
        // position 0.
        return moveTo(ctrl ? 0 : lineIndex(exLineFromChar(d->caret)));
    case Qt::Key_End: {
        if (ctrl) return moveTo(d->length());
        const int start = lineIndex(exLineFromChar(d->caret));
        // lineLength leaves out a soft line break and a table cell mark, so End stops before them
        // and the caret stays on the same line.
        return moveTo(start + lineLength(d->caret));
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        d->typeParagraphBreak(sel.cpMin, sel.cpMax);
        d->ensureVisible(d->caret);
        return;
    case Qt::Key_Backspace: {
        if (sel.cpMin != sel.cpMax) {
            // The empty callback inserts nothing, so the call only deletes. With no selection and
            // the caret at 0, nothing is removed, but the view still scrolls to the caret.
            d->replaceRange(sel.cpMin, sel.cpMax, [](QTextCursor&) {}, UndoMode::Record, EditOrigin::Other);
        } else if (d->caret > 0) {
            // Ctrl+Backspace removes back to the previous word start; a plain Backspace removes
            // one cursor step.
            const int from = ctrl ? d->previousWordStart(d->caret) : clusterStep(d->doc, d->caret, QTextCursor::PreviousCharacter);
            d->replaceRange(from, d->caret, [](QTextCursor&) {}, UndoMode::Record, EditOrigin::Other);
        }
        d->ensureVisible(d->caret);
        return;
    }
    case Qt::Key_Delete: {
        if (sel.cpMin != sel.cpMax) {
            d->replaceRange(sel.cpMin, sel.cpMax, [](QTextCursor&) {}, UndoMode::Record, EditOrigin::Other);
        } else if (d->caret < d->length()) {
            // Ctrl+Delete removes up to the next word start; at the document's end nothing is
            // removed.
            const int to = ctrl ? d->nextWordStart(d->caret) : clusterStep(d->doc, d->caret, QTextCursor::NextCharacter);
            d->replaceRange(d->caret, to, [](QTextCursor&) {}, UndoMode::Record, EditOrigin::Other);
        }
        d->ensureVisible(d->caret);
        return;
    }
    default: break;
    }

    // Text: Ctrl alone makes a command, Ctrl+Alt (AltGr) still types.
    const bool commandChord = ctrl && !(e->modifiers() & Qt::AltModifier);
    // Typed text replaces the selection. Anything else is ignored, so Qt passes it on to the
    // parent widget.
    if (!commandChord && isTypedText(e->text())) {
        d->insertText(sel.cpMin, sel.cpMax, e->text(), UndoMode::Record, EditOrigin::Typing);
        d->ensureVisible(d->caret);
        return;
    }
    e->ignore();
}

// Tab and Shift+Tab reach the widget as focus moves; in a word processor they are editing keys, and
// Ctrl+Tab moves the focus instead. Tab types a tab character; inside a table row Tab and Shift+Tab
// move the caret to the start of the next or previous cell, across into the neighbouring row: Tab in
// the table's last cell adds a row, Shift+Tab in its first does nothing. Shift+Tab outside a table
// does nothing.
bool Engine::focusNextPrevChild(bool next) {
    const QTextBlock block = d->doc->findBlock(d->caret);
    // Outside a table, Tab replaces the selection with a tab character. The function returns true
    // in every case, so focus never leaves the widget through it.
    if (!block.isValid() || !isTableRow(block.blockFormat())) {
        if (next) {
            const CHARRANGE sel = d->selection();
            d->insertText(sel.cpMin, sel.cpMax, QStringLiteral("\t"), UndoMode::Record, EditOrigin::Typing);
            d->ensureVisible(d->caret);
        }
        return true;
    }
    // Inside a table row, the cells of a paragraph are separated by tab characters, and `at` is
    // the caret's offset within the paragraph.
    const QString text = block.text();
    const qsizetype at = d->caret - block.position();
    int position;
    if (next) {
        // The first tab at or after the caret ends the caret's cell, and the next cell starts just
        // after it. In "ab\tcd" with the caret at 1 the tab is at 2, so the caret goes to offset
        // 3, the start of "cd". With no tab left, the caret moves to the next row, or a new row is
        // added.
        const qsizetype mark = text.indexOf(u'\t', at);
        const QTextBlock below = block.next();
        if (mark >= 0) {
            position = block.position() + int(mark) + 1;
        } else if (below.isValid() && isTableRow(below.blockFormat())) {
            position = below.position();
        } else {
            d->addRowAfter(block);
            return true;
        }
    } else {
        // The last tab before the caret is where the caret's cell starts. In "ab\tcd\tef" with the
        // caret at 7, that tab is at 5, the tab before it is at 2, and the caret goes to 3. With
        // no earlier tab, the caret goes after the last tab of the row above.
        const qsizetype mark = at > 0 ? text.lastIndexOf(u'\t', at - 1) : -1;  // where this cell starts
        const QTextBlock above = block.previous();
        if (mark >= 0)
            position = block.position() + int(mark > 0 ? text.lastIndexOf(u'\t', mark - 1) + 1 : 0);
        else if (above.isValid() && isTableRow(above.blockFormat()))
            position = above.position() + int(above.text().lastIndexOf(u'\t') + 1);
        else
            return true;
    }
    d->setSelection(position, position, true);
    return true;
}

// An input method may ask to replace text around the caret. `replacementStart` is relative to the
// caret and may be negative: with the caret at 10, start -2 and length 2, the span [8,10) is
// replaced. The span is clamped into the document, and an empty commit string still deletes it.
// Preedit text is kept apart from the document and only repainted.
void Engine::inputMethodEvent(QInputMethodEvent* e) {
    CHARRANGE sel = d->selection();
    if (e->replacementLength() > 0 && sel.cpMin == sel.cpMax) {
        sel.cpMin = std::clamp(d->caret + e->replacementStart(), 0, d->length());
        sel.cpMax = std::clamp(sel.cpMin + e->replacementLength(), sel.cpMin, d->length());
    }
    if (!e->commitString().isEmpty() || (sel.cpMin != sel.cpMax && e->replacementLength() > 0)) {
        d->insertText(sel.cpMin, sel.cpMax, e->commitString(), UndoMode::Record, EditOrigin::Typing);
        d->ensureVisible(d->caret);
    }
    d->preedit = e->preeditString();
    e->accept();
    viewport()->update();
}

// Positions are reported relative to the caret's paragraph, because the surrounding text is that
// paragraph only. The anchor can lie in another paragraph, so it is clamped into this one's text:
// an anchor in an earlier paragraph gives 0.
QVariant Engine::inputMethodQuery(Qt::InputMethodQuery query) const {
    const QTextBlock block = d->doc->findBlock(d->caret);
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: {
        const QRectF r = d->caretRect(d->caret);
        // The caret rectangle goes from layout to viewport coordinates and is then shifted by the
        // viewport's offset, since the answer is in widget coordinates.
        const QRectF view(d->toView(r.topLeft()), d->toView(r.bottomRight()));
        return view.translated(viewport()->pos()).toAlignedRect();
    }
    // Properties the typing format leaves unset come from the document's default font.
    case Qt::ImFont: return d->typingFormat(d->caret).font().resolve(d->doc->defaultFont());
    case Qt::ImCursorPosition: return d->caret - block.position();
    case Qt::ImAnchorPosition: return std::clamp(d->anchor - block.position(), 0, block.length() - 1);
    case Qt::ImSurroundingText: return block.text();
    case Qt::ImCurrentSelection: return getTextRange(d->selection().cpMin, d->selection().cpMax);
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength: return d->textLimit;
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- mouse -----------------------------------------------------------------------------------

namespace {
// Only the right button maps to right messages; every other button counts as left. Middle presses
// never reach these helpers.
MouseMessage downMessage(Qt::MouseButton b) { return b == Qt::RightButton ? MouseMessage::RightDown : MouseMessage::LeftDown; }
MouseMessage upMessage(Qt::MouseButton b) { return b == Qt::RightButton ? MouseMessage::RightUp : MouseMessage::LeftUp; }
}  // namespace

// An exact hit test gives -1 off the text, so empty space never reports a link. A hit is a
// boundary between characters: with the boundary at x=50 and the pointer at x=47, the character
// before it, `hit - 1`, is the one under the pointer.
CHARRANGE Engine::Private::linkUnder(QPointF viewPoint) const {
    const QPointF p = toLayout(viewPoint);
    const int hit = doc->documentLayout()->hitTest(p, Qt::ExactHit);
    if (hit < 0) return {-1, -1};
    // the character under the pointer lies left or right of the nearest boundary
    const int under = caretRect(hit).left() > p.x() ? hit - 1 : hit;
    return linkAt(under);
}

// Nothing is reported unless ENM_LINK is set in the event mask.
void Engine::Private::reportLink(MouseMessage message, QPointF viewPoint) {
    if (!(eventMask & ENM_LINK)) return;
    const CHARRANGE link = linkUnder(viewPoint);
    if (link.cpMin >= 0) emit q->link(message, link);
}

// The strip exists only with ECO_SELECTIONBAR; it is the room left of the formatting rectangle.
bool Engine::Private::inSelectionBar(QPointF viewPoint) const {
    return (options & ECO_SELECTIONBAR) && viewPoint.x() < effectiveFormatRect().left();
}

// Hit-tests just inside the text's left edge at the pointer's height. The range runs from that
// display line's start to the next line's start, or to the document's end when lineIndex gives -1
// for a line past the last.
CHARRANGE Engine::Private::lineRangeAt(QPointF viewPoint) const {
    const int position = hitTest(toLayout(QPointF(effectiveFormatRect().left() + 1, viewPoint.y())));
    const int line = q->exLineFromChar(position);
    const int start = q->lineIndex(line);
    const int next = q->lineIndex(line + 1);
    return {start, next < 0 ? length() : next};
}

// A middle press pastes at the pointer and does nothing else, not even a link report. A left press
// that an embedded object takes does not move the selection.
void Engine::mousePressEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    if (e->button() == Qt::MiddleButton) {
        d->pastePrimary(p);
        emit mouseButtonPressed(e->button(), p.toPoint());
        return;
    }
    d->reportLink(downMessage(e->button()), p);
    if (e->button() == Qt::LeftButton && d->objectMousePress(p, e->modifiers())) {
        emit mouseButtonPressed(e->button(), p.toPoint());
        return;
    }
    if (e->button() == Qt::LeftButton) {
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        const int position = d->hitTest(d->toLayout(p));
        const CHARRANGE sel = d->selection();
        d->desiredX = -1;
        if (d->inSelectionBar(p)) {
            const CHARRANGE line = d->lineRangeAt(p);
            d->dragUnit = Private::DragUnit::Line;
            d->dragOrigin = line.cpMin;
            d->dragOriginEnd = line.cpMax;
            // Shift in the strip extends from the existing anchor to the far edge of the clicked
            // line: its end when the click is at or after the anchor, otherwise its start.
            if (shift) d->setSelection(d->anchor, position >= d->anchor ? line.cpMax : line.cpMin, true);
            else d->setSelection(line.cpMin, line.cpMax, true);
            d->dragSelecting = true;
        } else if (d->dragDrop && !shift && sel.cpMin != sel.cpMax && position >= sel.cpMin && position < sel.cpMax) {
            d->maybeDragText = true;  // a drag of the selected text, or a click that collapses it on release
            d->pressPoint = p.toPoint();
        } else {
            d->dragUnit = Private::DragUnit::Character;
            d->setSelection(shift ? d->anchor : position, position, true);
            // The anchor, not the press point, is the origin, so a Shift-click followed by a drag
            // keeps extending from the old anchor.
            d->dragOrigin = d->dragOriginEnd = d->anchor;
            d->dragSelecting = true;
        }
    }
    emit mouseButtonPressed(e->button(), p.toPoint());
}

void Engine::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    if (e->button() == Qt::LeftButton) {
        if (d->eventMask & ENM_LINK) {
            const CHARRANGE link = d->linkUnder(p);
            if (link.cpMin >= 0) emit this->link(MouseMessage::LeftDoubleClick, link);
        }
        if (d->inSelectionBar(p)) {
            d->setSelection(0, d->length(), false);
            d->publishPrimary();
        } else {
            const int position = d->hitTest(d->toLayout(p));
            // The selection takes the word plus the spaces after it: double-clicking "one" in "one
            // two" selects [0,4). Later drags extend by whole words from this range.
            CHARRANGE word = d->wordAt(position);
            // a double-clicked word takes the spaces after it
            const QString& text = d->rawText();
            while (word.cpMax < int(text.size()) && text[word.cpMax] == u' ') ++word.cpMax;
            d->dragUnit = Private::DragUnit::Word;
            d->dragOrigin = word.cpMin;
            d->dragOriginEnd = word.cpMax;
            d->setSelection(word.cpMin, word.cpMax, true);
            d->dragSelecting = true;
        }
    }
    emit mouseButtonPressed(e->button(), p.toPoint());
}

void Engine::mouseMoveEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    if (d->objectMouseMove(p)) return;
    // The drag starts only once the pointer has moved the platform's start-drag distance from the
    // press point; shorter moves do nothing.
    if (d->maybeDragText && (e->buttons() & Qt::LeftButton)) {
        if ((p.toPoint() - d->pressPoint).manhattanLength() < QApplication::startDragDistance()) return;
        d->maybeDragText = false;
        const CHARRANGE sel = d->selection();
        auto* drag = new QDrag(this);
        drag->setMimeData(d->mimeFor(sel.cpMin, sel.cpMax));
        // exec() returns when the drop is over. A drop into this widget sets dragSource back to
        // -1, so a move whose source is still set went to another widget, and the text is removed
        // here. `sel` was captured before exec() for that removal.
        d->dragSource = sel;
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        // A move into another widget takes the text away from here; a move inside was done by the drop.
        if (action == Qt::MoveAction && d->dragSource.cpMin >= 0)
            d->replaceRange(sel.cpMin, sel.cpMax, [](QTextCursor&) {}, UndoMode::Record, EditOrigin::Other);
        d->dragSource = {-1, -1};
        return;
    }
    if (d->dragSelecting && (e->buttons() & Qt::LeftButton)) {
        const int position = d->hitTest(d->toLayout(p));
        switch (d->dragUnit) {
        case Private::DragUnit::Character: {
            // With automatic word selection, a drag that leaves the word it started in takes whole words.
            const CHARRANGE startWord = d->wordAt(d->dragOrigin);
            const CHARRANGE word = d->wordAt(position);
            // Once the pointer leaves the starting word and is over a non-empty word, the moving
            // end snaps to that word's far edge: its end when dragging forward, its start when
            // dragging back.
            if ((d->options & ECO_AUTOWORDSELECTION) && (position < startWord.cpMin || position > startWord.cpMax) &&
                word.cpMax > word.cpMin)
                d->setSelection(d->dragOrigin, position > d->dragOrigin ? word.cpMax : word.cpMin, true);
            else
                d->setSelection(d->dragOrigin, position, true);
            break;
        }
        case Private::DragUnit::Word: {
            const CHARRANGE word = d->wordAt(position);
            // Dragging before the double-clicked word anchors at its end; dragging after it
            // anchors at its start and never ends inside it, so the selection never shrinks below
            // that word. Line dragging below keeps the same rule.
            if (position < d->dragOrigin) d->setSelection(d->dragOriginEnd, word.cpMin, true);
            else d->setSelection(d->dragOrigin, std::max(word.cpMax, d->dragOriginEnd), true);
            break;
        }
        case Private::DragUnit::Line: {
            const CHARRANGE line = d->lineRangeAt(p);
            if (line.cpMin < d->dragOrigin) d->setSelection(d->dragOriginEnd, line.cpMin, true);
            else d->setSelection(d->dragOrigin, line.cpMax, true);
            break;
        }
        }
        return;
    }
    // hovering: links and the selection strip show their own pointer
    const CHARRANGE link = d->linkUnder(p);
    // The link signal needs ENM_LINK, but the pointing hand shows over a link either way.
    if (link.cpMin >= 0 && (d->eventMask & ENM_LINK)) emit this->link(MouseMessage::Move, link);
    if (link.cpMin >= 0) viewport()->setCursor(Qt::PointingHandCursor);
    else if (d->inSelectionBar(p)) viewport()->setCursor(Qt::ArrowCursor);
    else viewport()->setCursor(Qt::IBeamCursor);
}

void Engine::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    if (e->button() == Qt::MiddleButton) {
        // its press pasted; its release is no link click
        emit mouseButtonReleased(e->button(), p.toPoint());
        return;
    }
    if (e->button() == Qt::LeftButton && d->objectMouseRelease(p)) {
        emit mouseButtonReleased(e->button(), p.toPoint());
        return;
    }
    if (e->button() == Qt::LeftButton) {
        // A press inside the selection that never became a drag is a plain click, so the selection
        // collapses where the button was released.
        if (d->maybeDragText) {
            const int position = d->hitTest(d->toLayout(p));
            d->setSelection(position, position, true);
        }
        // The selection is published only after a drag selection, not after every release.
        if (d->dragSelecting) d->publishPrimary();
        d->maybeDragText = false;
        d->dragSelecting = false;
    }
    d->reportLink(upMessage(e->button()), p);
    emit mouseButtonReleased(e->button(), p.toPoint());
}

// Ignored, so the event goes on to the parent widget.
void Engine::contextMenuEvent(QContextMenuEvent* e) { e->ignore(); }

// ---- drag and drop ---------------------------------------------------------------------------

namespace {
// Plain text, images and RTF under either of its two MIME names are accepted; a null payload is
// refused.
bool acceptable(const QMimeData* mime) {
    return mime && (mime->hasText() || mime->hasImage() || mime->hasFormat(QStringLiteral("text/rtf")) ||
                    mime->hasFormat(QStringLiteral("application/rtf")));
}
}  // namespace

void Engine::dragEnterEvent(QDragEnterEvent* e) {
    if (acceptable(e->mimeData())) e->acceptProposedAction();
    else e->ignore();
}

void Engine::dragMoveEvent(QDragMoveEvent* e) {
    if (!acceptable(e->mimeData())) return e->ignore();
    const int position = d->hitTest(d->toLayout(e->position()));
    const CHARRANGE sel = d->selection();
    // Dropping this widget's own text strictly inside its selection is refused, and the drop
    // marker is hidden. The edges stay accepted; dropEvent turns them away.
    if (e->source() == this && position > sel.cpMin && position < sel.cpMax) {
        d->dropCaret = -1;
        e->ignore();
    } else {
        d->dropCaret = position;
        e->acceptProposedAction();
    }
    viewport()->update();
}

void Engine::dragLeaveEvent(QDragLeaveEvent*) {
    d->dropCaret = -1;
    viewport()->update();
}

void Engine::dropEvent(QDropEvent* e) {
    d->dropCaret = -1;
    const int position = d->hitTest(d->toLayout(e->position()));
    const CHARRANGE sel = d->selection();
    if (e->source() == this && e->dropAction() == Qt::MoveAction && sel.cpMin != sel.cpMax) {
        // A move onto the selection itself, edges included, changes nothing and is refused.
        if (position >= sel.cpMin && position <= sel.cpMax) return e->ignore();
        d->moveText(sel, position);
        // Clearing dragSource tells the drag still running in mouseMoveEvent that the move is
        // done, so it must not delete the source text.
        d->dragSource = {-1, -1};  // done here; the drag source must not delete anything
        e->acceptProposedAction();
        return;
    }
    // A copy, or a drop from elsewhere, goes in at the drop point and replaces no text.
    d->setSelection(position, position);
    if (d->insertMime(e->mimeData(), UndoMode::Record)) e->acceptProposedAction();
    else e->ignore();
    viewport()->update();
}

void Engine::Private::moveText(CHARRANGE range, int position) {
    // Nothing moves if either the moved text or the drop point touches protected text.
    if (changesProtectedText(range.cpMin, range.cpMax) || changesProtectedText(position, position)) return;
    // One step: the span from the first to the last affected character is rewritten in its new order.
    const Fragment moved = Fragment::capture(*doc, range.cpMin, range.cpMax);
    const bool forward = position > range.cpMax;
    const Fragment between = forward ? Fragment::capture(*doc, range.cpMax, position)
                                     : Fragment::capture(*doc, position, range.cpMin);
    const int from = forward ? range.cpMin : position;
    const int to = forward ? position : range.cpMax;
    // The moved text and the text it jumps over are written back in swapped order in one
    // replacement, which makes one undo step. In "abcdef", moving [1,3) to 5 replaces [1,5) "bcde"
    // with "de"+"bc", giving "adebcf", and selects [3,5), "bc" again. Moving back works the same
    // from the other side.
    replaceRange(
        from, to,
        [&](QTextCursor& c) {
            const Fragment& a = forward ? between : moved;
            const Fragment& b = forward ? moved : between;
            a.insertAt(c, nullptr, Fragment::FirstParagraph::KeepFormat);
            b.insertAt(c, nullptr, Fragment::FirstParagraph::KeepFormat);
        },
        UndoMode::Record, EditOrigin::Other);
    const int start = forward ? position - moved.length() : position;
    setSelection(start, start + moved.length(), true);
}

}  // namespace richedit
