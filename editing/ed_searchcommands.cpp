// The main window's search, select-all, undo and redo commands. The searching itself is the
// editor's; these commands only open its dialogs, which keep what the user typed last.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/dialogs/findreplacedialog.h"
#include "platform/richedit/engine.h"

void TMainform::Najtvtextu1Click() {
    // Showing the returned dialog once more only brings it to the front.
    editor->OpenFindDialog(QString())->showOrRaise();
}

void TMainform::Najtvtextu2Click() { Najtvtextu1Click(); }

void TMainform::Nahradittext1Click() { editor->OpenReplaceDialog(QString(), QString())->showOrRaise(); }

void TMainform::Nahradittext2Click() { Nahradittext1Click(); }

void TMainform::NajitdalsiClick(bool forward) {
    // With nothing searched yet the key opens the find dialog, as other programs do.
    if (!editor->FindAgain(forward)) Najtvtextu1Click();
}

namespace {
const QString kTextNotFound = QStringLiteral("Hledaný text nebyl nalezen.");
}

void TMainform::editorTextNotFound() {
    ApplicationHint = kTextNotFound;
    ShowHint();
}

// The report of a failed search goes once the selection or the text changes, so that it never
// stands beside a match found afterwards.
void TMainform::forgetTextNotFound() {
    if (ApplicationHint != kTextNotFound) return;
    ApplicationHint.clear();
    ShowHint();
}

void TMainform::Vybratve1Click() {
    editor->SetSelStart(0);
    // The whole text's length with two characters per line break; the engine stops at the end.
    editor->SetSelLength(editor->Text().size());
    editor->HandleNeeded().offerSelectionAsPrimary();
    editor->setFocus();
}

void TMainform::undoClick() { editor->Undo(); }
void TMainform::Zpt2Click() { editor->Undo(); }
void TMainform::redoClick() { editor->Redo(); }
void TMainform::Vped1Click() { editor->Redo(); }
