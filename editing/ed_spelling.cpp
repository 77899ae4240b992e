// Spell checking in the main window: the installed dictionaries, the user's word list and the
// setting that switches the marks on and off.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "editing/spellmarker.h"
#include "platform/shell.h"
#include "platform/spelling/hunspellchecker.h"
#include "platform/spelling/personalwordlist.h"

void TMainform::StartSpellChecking() {
    PersonalWords = std::make_unique<spelling::PersonalWordList>(platform::executableDir() + QStringLiteral("config/slovnik.txt"));
    UseSpellChecker(std::make_unique<spelling::HunspellChecker>());
}

void TMainform::UseSpellChecker(std::unique_ptr<spelling::Checker> checker) {
    delete SpellMarker;
    SpellMarker = nullptr;
    SpellChecker = std::move(checker);
    for (const QString& word : PersonalWords->load()) SpellChecker->accept(word);
    SpellMarker = new TSpellMarker(*editor, *SpellChecker, PersonalWords.get());
    editor->SetSpellMarker(SpellMarker);
    SpellMarker->SetActive(SpellCheckingOn && SpellCheckAvailable());
}

bool TMainform::SpellCheckAvailable() { return SpellChecker && SpellChecker->hasLanguage(spelling::kCzech); }

void TMainform::SetSpellChecking(bool on) {
    SpellCheckingOn = on;
    if (SpellMarker) SpellMarker->SetActive(on && SpellCheckAvailable());
}
