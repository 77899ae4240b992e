// The control's search facility: the find and replace dialogs and the searches, replacements and
// dialog moves their buttons ask for. Every search starts from the current selection; the control
// keeps no other search state.

#include "editing/QxRichEdit.h"

#include "platform/dialogs/findreplacedialog.h"
#include "platform/richedit/engine.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

using namespace richedit;
using platform::FindReplaceDialog;

namespace {

// Restores the control's selection-change handler and the engine's change notifications when a
// Replace All ends, also when it ends by an error.
class DetachedNotifications {
public:
    // Takes the control's selection-change handler and clears ENM_CHANGE from the engine's mask
    // for the object's lifetime, so that each replacement of a Replace All raises neither event;
    // the destructor gives both back.
    DetachedNotifications(TQxRichEdit& edit, Engine& engine)
        : edit_(edit), engine_(engine), handler_(std::move(edit.OnSelectionChange)) {
        // A moved-from std::function has an unspecified value, so the handler is cleared
        // explicitly to make sure nothing is called during the loop.
        edit.OnSelectionChange = nullptr;
        mask_ = engine.setEventMask(engine.eventMask() & ~ENM_CHANGE);
    }
    ~DetachedNotifications() {
        // Only the ENM_CHANGE bit is put back, and only when the value setEventMask returned at
        // construction had it; other bits the engine holds by now are kept as they are.
        engine_.setEventMask(engine_.eventMask() | (mask_ & ENM_CHANGE));
        edit_.OnSelectionChange = std::move(handler_);
    }
    DetachedNotifications(const DetachedNotifications&) = delete;
    DetachedNotifications& operator=(const DetachedNotifications&) = delete;

private:
    TQxRichEdit& edit_;
    Engine& engine_;
    TNotifyEvent handler_;
    std::uint32_t mask_ = 0;
};

// stSetSelection is always set, so every dialog-driven search selects its match; the backward flag
// comes from the dialog's direction, where an up search means !down().
TSearchTypes dialogOptions(const FindReplaceDialog& dialog) {
    TSearchTypes options = TSearchType::stSetSelection;
    if (!dialog.down()) options |= TSearchType::stBackward;
    if (dialog.matchCase()) options |= TSearchType::stMatchCase;
    if (dialog.wholeWord()) options |= TSearchType::stWholeWord;
    return options;
}

}  // namespace

// ---- the dialogs ----------------------------------------------------------------------------------

FindReplaceDialog* TQxRichEdit::CreateSearchDialog(FindReplaceDialog::Kind kind) {
    // Parented to the control, so the dialog goes with it and the QPointer members then read null.
    auto* dialog = new FindReplaceDialog(kind, this);
    // The copy of the other dialog's text happens only here, when the dialog is created.
    const FindReplaceDialog* other = kind == FindReplaceDialog::Kind::Find ? replaceDialog_.data() : findDialog_.data();
    if (other) dialog->setFindText(other->findText());
    return dialog;
}

void TQxRichEdit::AttachSearchDialog(FindReplaceDialog* dialog) {
    // Every opening attaches the buttons afresh; the previous connections go first.
    dialog->disconnect(this);
    connect(dialog, &FindReplaceDialog::findNextRequested, this,
            [this, dialog] { SearchFromDialog(dialog, TDialogMove::MoveOffMatch, TMissReport::Report); });
    connect(dialog, &FindReplaceDialog::closed, this, [this, dialog] {
        UpdateSelectionShown();
        if (OnCloseFindDialog) OnCloseFindDialog(this, dialog);
    });
    if (dialog->kind() == FindReplaceDialog::Kind::Replace) {
        connect(dialog, &FindReplaceDialog::replaceRequested, this,
                [this, dialog] { ReplaceFromDialog(dialog, TReplaceScope::One); });
        connect(dialog, &FindReplaceDialog::replaceAllRequested, this,
                [this, dialog] { ReplaceFromDialog(dialog, TReplaceScope::All); });
    }
}

FindReplaceDialog* TQxRichEdit::OpenFindDialog(const QString& findText) {
    // The QPointer is null on first use or after the dialog was destroyed; either way a new dialog
    // is made.
    if (!findDialog_) findDialog_ = CreateSearchDialog(FindReplaceDialog::Kind::Find);
    if (!findText.isEmpty()) findDialog_->setFindText(findText);
    AttachSearchDialog(findDialog_);
    findDialog_->showOrRaise();
    // From here on F3 repeats this dialog's search, until another dialog is opened or used.
    lastSearchDialog_ = findDialog_;
    UpdateSelectionShown();
    return findDialog_;
}

FindReplaceDialog* TQxRichEdit::OpenReplaceDialog(const QString& findText, const QString& replaceText) {
    if (!replaceDialog_) replaceDialog_ = CreateSearchDialog(FindReplaceDialog::Kind::Replace);
    if (!findText.isEmpty()) replaceDialog_->setFindText(findText);
    if (!replaceText.isEmpty()) replaceDialog_->setReplaceText(replaceText);
    AttachSearchDialog(replaceDialog_);
    replaceDialog_->showOrRaise();
    lastSearchDialog_ = replaceDialog_;
    UpdateSelectionShown();
    return replaceDialog_;
}

// ---- searching --------------------------------------------------------------------------------------

int TQxRichEdit::SearchText(const QString& text, int start, int length, TSearchTypes options) {
    Engine& engine = HandleNeeded();
    std::uint32_t flags = 0;
    if (options & TSearchType::stWholeWord) flags |= FR_WHOLEWORD;
    if (options & TSearchType::stMatchCase) flags |= FR_MATCHCASE;
    FINDTEXTEX find;
    const bool backward = options & TSearchType::stBackward;
    if (backward) {
        // Backward from `start` to the beginning: the nearest match that ends at or before `start`.
        find.chrg = {start, 0};
    } else {
        // Forward range [start, start + |length|); for example start 10 with length -5 or 5
        // searches 10 to 15.
        flags |= FR_DOWN;
        find.chrg = {start, start + std::abs(length)};
    }
    // The UTF-16 copy stays alive until the end of the method, so the pointer handed to the engine
    // stays valid while it searches.
    const std::u16string needle = text.toStdU16String();
    find.lpstrText = needle.c_str();
    // The engine returns the match start or a negative value, and fills find.chrgText with the
    // matched range, which is the range selected below.
    const int found = engine.findTextEx(flags, find);
    if (found >= 0 && (options & TSearchType::stSetSelection)) {
        engine.exSetSel(find.chrgText);
        engine.scrollCaret();
    }
    return found;
}

bool TQxRichEdit::SearchFromDialog(FindReplaceDialog* dialog, TDialogMove move, TMissReport report) {
    return SearchFromSelection(dialog, dialogOptions(*dialog), move, report);
}

bool TQxRichEdit::SearchFromSelection(FindReplaceDialog* dialog, TSearchTypes options, TDialogMove move, TMissReport report) {
    Engine& engine = HandleNeeded();
    const CHARRANGE selection = engine.exGetSel();
    int start = 0;
    int length = 0;
    if (options & TSearchType::stBackward) {
        start = selection.cpMin;
        length = start + 1;
    } else {
        // Forward searches begin at the selection's end, so the match that is already selected is
        // not found again. With 100 characters and a selection of 10 to 15, start is 15 and length
        // is 86.
        start = selection.cpMax;
        length = engine.getTextLength(TextLengthMode::CrLf) - start + 1;
    }
    const QString text = dialog->findText();
    // The dialog whose button was pressed becomes the one F3 repeats.
    lastSearchDialog_ = dialog;
    const bool found = SearchText(text, start, length, options) >= 0;
    if (found && move == TDialogMove::MoveOffMatch) MoveDialogOffMatch(dialog);
    if (!found && report == TMissReport::Report && OnTextNotFound) OnTextNotFound(this, text);
    return found;
}

bool TQxRichEdit::FindAgain(bool forward) {
    FindReplaceDialog* dialog = lastSearchDialog_;
    // The QPointer yields null once the dialog is destroyed; an empty search text also counts as
    // nothing to search for.
    if (!dialog || dialog->findText().isEmpty()) return false;
    // The direction is the key's; the dialog keeps the user's choice.
    TSearchTypes options = dialogOptions(*dialog);
    // The key decides the direction for this one search, overriding the dialog's setting.
    options.setFlag(TSearchType::stBackward, !forward);
    // A miss is reported through OnTextNotFound; the true result only says that a search took
    // place.
    SearchFromSelection(dialog, options, TDialogMove::MoveOffMatch, TMissReport::Report);
    return true;
}

void TQxRichEdit::UpdateSelectionShown() {
    if (!engine_) return;
    const bool searching = (findDialog_ && findDialog_->isVisible()) || (replaceDialog_ && replaceDialog_->isVisible());
    // The selection is hidden only when HideSelection is on and neither search dialog is visible.
    engine_->setHideSelection(hideSelection_ && !searching);
}

void TQxRichEdit::MoveDialogOffMatch(FindReplaceDialog* dialog) {
    if (!dialog || !dialog->isVisible() || !engine_) return;
    const CHARRANGE selection = engine_->exGetSel();
    QWidget* view = engine_->viewport();
    const QPoint first = view->mapToGlobal(engine_->posFromChar(selection.cpMin));
    // The end point is taken 20 pixels below the selection's last character, so a dialog that
    // covers the line just under the end also counts as covering the match.
    const QPoint last = view->mapToGlobal(engine_->posFromChar(selection.cpMax) + QPoint(0, 20));
    const QRect frame = dialog->frameGeometry();
    if (!frame.contains(first) && !frame.contains(last)) return;
    const int h = frame.height();
    const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    // Without a screen the height is 0, so only the move above the match remains possible.
    const int screenHeight = screen ? screen->geometry().height() : 0;
    int top = frame.top();
    // Above the match when the dialog's height plus a 20-pixel gap fits: with h 200 and first.y
    // 500, top is 280. Otherwise it goes 40 pixels below the match if it fits on the screen:
    // first.y 150 gives 190. If neither fits, the dialog stays where it is.
    if (h + 20 < first.y()) top = first.y() - 20 - h;
    else if (first.y() + h < screenHeight) top = first.y() + 40;
    if (top != frame.top()) dialog->move(frame.left(), top);
}

// ---- replacing --------------------------------------------------------------------------------------

bool TQxRichEdit::SelectionMatches(const QString& selectedText, const QString& searchText, TSearchTypes options) {
    // An empty selection never matches, so Replace with nothing selected only searches.
    if (selectedText.isEmpty() || searchText.isEmpty()) return false;
    if (options & TSearchType::stMatchCase) return selectedText == searchText;
    // Without match case, both texts are lower-cased with the default locale's rules before
    // comparing.
    const QLocale locale;
    return locale.toLower(selectedText) == locale.toLower(searchText);
}

void TQxRichEdit::ReplaceFromDialog(FindReplaceDialog* dialog, TReplaceScope scope) {
    Engine& engine = HandleNeeded();
    const QString replacement = dialog->replaceText();
    if (scope == TReplaceScope::One) {
        // SetSelText leaves the caret after the new text, so the search that follows starts past
        // the replacement.
        if (SelectionMatches(SelText(), dialog->findText(), dialogOptions(*dialog))) SetSelText(replacement);
        SearchFromDialog(dialog, TDialogMove::MoveOffMatch, TMissReport::Report);
        return;
    }

    int count = 0;
    {
        // The scope ends before the events at the end are raised, so that OnSelectionChange has
        // been handed back by then.
        DetachedNotifications detached(*this, engine);
        const bool up = !dialog->down();
        // Stay and Silent keep the dialog in place and suppress per-search miss reports; one
        // report is made below when nothing was found. The loop ends at the first search that
        // finds nothing.
        while (SearchFromDialog(dialog, TDialogMove::Stay, TMissReport::Silent)) {
            // Read before SetSelText, which moves the caret to the end of the replacement.
            const int matchStart = engine.exGetSel().cpMin;
            SetSelText(replacement);
            ++count;
            // Going up, the next search ends where this match began, so the replacement is never
            // searched again; going down it starts after the inserted text, where the caret is.
            if (up) engine.exSetSel({matchStart, matchStart});
        }
        if (count > 0) MoveDialogOffMatch(dialog);
        else if (OnTextNotFound) OnTextNotFound(this, dialog->findText());
    }
    // Nothing is raised when no match was replaced.
    if (count > 0) {
        if (OnChange) OnChange(this);
        if (OnSelectionChange) OnSelectionChange(this);
    }
}
