#pragma once
// What a spell checker answers. Languages are Windows language identifiers, as RTF's \lang gives
// them (1029 Czech, 1033 English (United States), ...).

#include <QString>
#include <QStringList>

namespace spelling {

inline constexpr int kCzech = 1029;

class Checker {
public:
    virtual ~Checker() = default;
    // Whether a dictionary for the language is installed.
    virtual bool hasLanguage(int lcid) = 0;
    // Whether the language's dictionary can answer now: loaded, or none installed. Dictionaries take
    // seconds to load; the first call starts loading in the background.
    virtual bool ready(int lcid) = 0;
    // Whether `word` is spelt correctly in the language. Without a dictionary for it, and while it
    // is still loading, every word is.
    virtual bool isCorrect(const QString& word, int lcid) = 0;
    // Up to `max` corrections, the likeliest first (waits for the dictionary).
    virtual QStringList suggestions(const QString& word, int lcid, int max) = 0;
    // From now on `word` is correct in every language (the user's word list, "ignore all").
    virtual void accept(const QString& word) = 0;
};

}  // namespace spelling
