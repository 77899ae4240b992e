#pragma once
// The engine's undo history: small commands that each know how to swap a range of the document
// between its state before and after an edit. Undoing a command turns it into its redo, and back.

#include "platform/richtext/fragment.h"
#include "platform/richtext/records.h"

#include <deque>

class QTextDocument;

namespace richedit {

struct UndoCommand {
    enum class Kind {
        Replace,  // text replaced: [pos, pos + newLength) now holds what `stored` held over oldLength
        Format,   // formats changed in place over [pos, pos + newLength); oldLength == newLength
    };
    enum class Origin { Typing, Other };
    Kind kind = Kind::Replace;
    Origin origin = Origin::Other;
    int pos = 0;
    int oldLength = 0;
    int newLength = 0;
    Fragment stored;       // the other side of the edit
    CHARRANGE selectionBefore;  // where the selection was before the edit (restored on undo)
    CHARRANGE selectionAfter;   // where it was after (restored on redo)
    unsigned step = 0;          // commands of one step share it and are undone and redone together

    // Swaps the document to the other side of this command and turns the command around.
    // Returns the selection to show afterwards.
    CHARRANGE swap(QTextDocument& document);
};

class UndoHistory {
public:
    // Adds a finished command; the redo steps go, and beyond the limit the oldest steps fall off.
    void push(UndoCommand command);
    // The last command if it is an open typing run that the text typed at `position` may extend.
    UndoCommand* typingRunAt(int position);
    void closeTypingRun() { typingOpen_ = false; }
    void openTypingRun() { typingOpen_ = true; }
    // Between begin and end (which nest) every command pushed joins one step.
    void beginStep();
    void endStep();

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Moves one step between the stacks; false when there was none.
    bool undo(QTextDocument& document, CHARRANGE& selection);
    bool redo(QTextDocument& document, CHARRANGE& selection);
    void clear();
    void setLimit(int limit);
    int limit() const { return limit_; }
    int undoDepth() const { return steps(undo_); }

private:
    void trim();
    static int steps(const std::deque<UndoCommand>& stack);
    // Moves the top step of `from` onto `to`, swapping each command; the selection of the last swapped.
    static bool move(std::deque<UndoCommand>& from, std::deque<UndoCommand>& to, QTextDocument& document, CHARRANGE& selection);
    std::deque<UndoCommand> undo_;
    std::deque<UndoCommand> redo_;
    int limit_ = 100;
    bool typingOpen_ = false;
    unsigned lastStep_ = 0;
    int stepNesting_ = 0;
    unsigned openStep_ = 0;  // the step commands join while a step is open
};

}  // namespace richedit
