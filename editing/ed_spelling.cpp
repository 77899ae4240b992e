// Spell checking in the main window: the installed dictionaries, the user's word list and the
// setting that switches the marks on and off.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "editing/spellmarker.h"
#include "platform/shell.h"
#include "platform/spelling/hunspellchecker.h"
#include "platform/spelling/personalwordlist.h"

#include <QFileInfo>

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
    SpellMarker->SetDocumentFilter([this] { return DocumentIsProse(); });
    editor->SetSpellMarker(SpellMarker);
    SpellMarker->SetActive(SpellCheckingOn && SpellCheckAvailable());
}

bool TMainform::SpellCheckAvailable() { return SpellChecker && SpellChecker->hasLanguage(spelling::kCzech); }

void TMainform::SetSpellChecking(bool on) {
    SpellCheckingOn = on;
    if (SpellMarker) SpellMarker->SetActive(on && SpellCheckAvailable());
}

bool TMainform::DocumentIsProse() const {
    // Formatted text is prose whatever its name; text is prose unless it is markup or a program,
    // by how it was opened or saved, or by its name.
    if (!DocumentFormat.IsPlain()) return true;
    if (DocumentIsHtml) return false;
    static const QStringList kCodeSuffixes{
        // The program's own source and batch types, then markup and other languages' sources.
        QStringLiteral("pas"), QStringLiteral("dpr"), QStringLiteral("dfm"), QStringLiteral("bat"), QStringLiteral("sys"),
        QStringLiteral("ini"), QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("xhtml"), QStringLiteral("xml"),
        QStringLiteral("css"), QStringLiteral("js"), QStringLiteral("ts"), QStringLiteral("json"), QStringLiteral("c"),
        QStringLiteral("h"), QStringLiteral("cpp"), QStringLiteral("cc"), QStringLiteral("cxx"), QStringLiteral("hpp"),
        QStringLiteral("cs"), QStringLiteral("java"), QStringLiteral("py"), QStringLiteral("php"), QStringLiteral("sh"),
        QStringLiteral("pl"), QStringLiteral("rb"), QStringLiteral("go"), QStringLiteral("rs"), QStringLiteral("sql"),
        QStringLiteral("cmd"), QStringLiteral("ps1"), QStringLiteral("yml"), QStringLiteral("yaml"), QStringLiteral("cfg"),
        QStringLiteral("inc"), QStringLiteral("asm"), QStringLiteral("lua"), QStringLiteral("kt"), QStringLiteral("swift")};
    return !kCodeSuffixes.contains(QFileInfo(DocumentPath).suffix().toLower());
}
