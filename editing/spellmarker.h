#pragma once
// Spell checking as the user types: marks the misspelt words the editor shows, checks the rest of
// the document in the background, and offers corrections on the context menu. Words are checked in
// the language of their run (RTF \lang; the document's default is Czech); a word is not marked while
// it is being typed, only once the caret has left it.

#include "platform/richedit/engine.h"
#include "platform/richtext/records.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QMenu;
class TQxRichEdit;

namespace spelling {
class Checker;
class PersonalWordList;
}

class TSpellMarker : public QObject, public richedit::Engine::MarkSource {
    Q_OBJECT
public:
    // `words` receives the words the user adds to the dictionary; may be nullptr (no such item).
    TSpellMarker(TQxRichEdit& editor, spelling::Checker& checker, spelling::PersonalWordList* words);
    ~TSpellMarker() override;

    // Off: no marks and no menu items, at once.
    bool Active() const { return active_; }
    void SetActive(bool on);
    // The editor built a new engine window.
    void Attach(richedit::Engine& engine);
    // Whether the document is prose worth checking (a web page's tags or a program's identifiers
    // are not); asked whenever marks are drawn or looked for. Unset: every document is.
    void SetDocumentFilter(std::function<bool()> isProse);

    std::vector<richedit::CHARRANGE> marksIn(int from, int to) override;

    struct Misspelling {
        richedit::CHARRANGE range;
        QString word;
        int lcid = 0;
    };
    // The marked word holding character `cp` (its end counts).
    std::optional<Misspelling> MisspeltWordAt(int cp);
    // Puts the corrections and the dictionary items for the word at `cp` on top of `menu`; the
    // items of the previous call go first.
    void ExtendContextMenu(QMenu* menu, int cp);
    // Replaces the word with `replacement` as one undo step; the text keeps the word's format.
    void Replace(const Misspelling& misspelling, const QString& replacement);
    // Never marks `word` again; `remember` also writes it to the user's word list (an error when
    // that fails; the word stays accepted for this session).
    void Accept(const QString& word, bool remember);

    // Whether the background check has gone through the whole document (dictionaries loaded).
    bool CheckedThrough() const { return !backgroundTimer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Active, attached and on a document worth checking.
    bool Checking() const;
    void EditorStateChanged();
    void RestartBackground();
    void BackgroundSlice();
    void WaitForDictionary(int lcid);
    std::optional<richedit::CHARRANGE> WordAt(int cp) const;
    void Repaint() const;

    TQxRichEdit& editor_;
    spelling::Checker& checker_;
    spelling::PersonalWordList* words_;
    QPointer<richedit::Engine> engine_;
    bool active_ = false;
    int revision_ = -1;
    bool typing_ = false;
    std::optional<richedit::CHARRANGE> typed_;  // the word being typed, not marked until the caret leaves it
    QTimer backgroundTimer_;
    int backgroundBlock_ = 0;   // the paragraph the background check goes on with
    int backgroundOffset_ = 0;  // and the character in it
    int backgroundLeft_ = 0;    // paragraphs still to go through
    std::optional<int> waitingFor_;  // the language whose dictionary is loading
    QPointer<QObject> menuItems_;
    std::function<bool()> isProse_;
};
