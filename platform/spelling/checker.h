#pragma once
// What a spell checker answers. Languages are Windows language identifiers, as RTF's \lang gives
// them (1029 Czech, 1033 English (United States), ...).

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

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
    using Delivery = std::function<void(const QStringList&)>;
    // Up to `max` corrections of `word`, the likeliest first, handed to `then` on this thread: at
    // once when they are known (none without a dictionary), else once they are computed off this
    // thread (that takes up to a second or more) unless `context` is gone by then. Without `then`
    // they are only computed, ahead of the time they are asked for again.
    virtual void requestSuggestions(const QString& word, int lcid, int max, QObject* context, Delivery then) = 0;
    // From now on `word` is correct in every language (the user's word list, "ignore all").
    virtual void accept(const QString& word) = 0;
};

}  // namespace spelling
