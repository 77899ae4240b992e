/*
 * Keeps two stacks of undo commands and groups the commands into numbered steps that are undone
 * and redone whole. Each command swaps one document range between its before and after states.
 * push starts a new step unless beginStep has opened one, and it empties redo. undo and redo pop
 * every command of the top step, swap it and push it onto the other stack, so the same command
 * flips between undo and redo. trim drops whole steps, the oldest first, once a stack holds more
 * steps than the limit.
 */
#include "platform/richedit/engine_undo.h"

#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace richedit {

CHARRANGE UndoCommand::swap(QTextDocument& document) {
    // One edit block: the layout sees one change and lays every touched paragraph out again.
    QTextCursor block(&document);
    block.beginEditBlock();
    // Capturing with the stored content kind keeps a paragraph-formats-only command paragraph-only
    // after the swap; the text is not touched.
    if (kind == Kind::Format) {
        Fragment current = Fragment::capture(document, pos, pos + newLength, stored.content());
        stored.reapplyFormats(document, pos);
        stored = std::move(current);
    } else {
        // Takes the newLength characters now present, puts the stored text back in their place and
        // swaps the lengths: a command that replaced 3 characters by 5 now replaces 5 by 3.
        Fragment current = Fragment::capture(document, pos, pos + newLength);
        QTextCursor cursor(&document);
        cursor.setPosition(pos);
        cursor.setPosition(pos + newLength, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        stored.insertAt(cursor, &document);
        stored = std::move(current);
        std::swap(oldLength, newLength);
    }
    block.endEditBlock();
    // Swapping the selections lets the next swap restore the other one; the value returned belongs
    // to the state just entered.
    std::swap(selectionBefore, selectionAfter);
    return selectionAfter;
}

void UndoHistory::push(UndoCommand command) {
    redo_.clear();
    // Later typing may extend a typing command only outside a step; any other push closes the run.
    typingOpen_ = command.origin == UndoCommand::Origin::Typing && stepNesting_ == 0;
    // Inside a step every command shares openStep_; otherwise each gets a fresh number, and
    // lastStep_ only grows.
    command.step = stepNesting_ > 0 ? openStep_ : ++lastStep_;
    undo_.push_back(std::move(command));
    trim();
}

void UndoHistory::beginStep() {
    if (stepNesting_++ == 0) {
        openStep_ = ++lastStep_;
        typingOpen_ = false;  // typing before the step is not part of it
    }
}

void UndoHistory::endStep() {
    if (stepNesting_ > 0 && --stepNesting_ == 0) typingOpen_ = false;
}

UndoCommand* UndoHistory::typingRunAt(int position) {
    if (!typingOpen_ || undo_.empty()) return nullptr;
    UndoCommand& last = undo_.back();
    if (last.origin != UndoCommand::Origin::Typing || last.kind != UndoCommand::Kind::Replace) return nullptr;
    // Only text typed exactly at the end of the last insertion extends it: pos 10 with newLength 3
    // accepts position 13 only.
    return last.pos + last.newLength == position ? &last : nullptr;
}

bool UndoHistory::move(std::deque<UndoCommand>& from, std::deque<UndoCommand>& to, QTextDocument& document,
                       CHARRANGE& selection) {
    if (from.empty()) return false;
    const unsigned step = from.back().step;
    // Commands come off in reverse push order, so each swap sees the document as the later
    // commands left it.
    while (!from.empty() && from.back().step == step) {
        UndoCommand command = std::move(from.back());
        from.pop_back();
        selection = command.swap(document);
        to.push_back(std::move(command));
    }
    return true;
}

bool UndoHistory::undo(QTextDocument& document, CHARRANGE& selection) {
    typingOpen_ = false;
    return move(undo_, redo_, document, selection);
}

bool UndoHistory::redo(QTextDocument& document, CHARRANGE& selection) {
    typingOpen_ = false;
    const bool moved = move(redo_, undo_, document, selection);
    trim();
    return moved;
}

int UndoHistory::steps(const std::deque<UndoCommand>& stack) {
    int count = 0;
    for (std::size_t i = 0; i < stack.size(); ++i)
        if (i == 0 || stack[i].step != stack[i - 1].step) ++count;
    return count;
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
    typingOpen_ = false;
}

void UndoHistory::setLimit(int limit) {
    // A negative limit becomes zero, and trim then empties both stacks.
    limit_ = limit < 0 ? 0 : limit;
    trim();
}

void UndoHistory::trim() {
    // Whole steps fall off, the oldest first.
    for (std::deque<UndoCommand>* stack : {&undo_, &redo_}) {
        while (steps(*stack) > limit_) {
            const unsigned oldest = stack->front().step;
            while (!stack->empty() && stack->front().step == oldest) stack->pop_front();
        }
    }
}

}  // namespace richedit
