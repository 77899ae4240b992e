#pragma once
// One Hunspell dictionary (an ".aff" and ".dic" pair) answering in the program's text, whatever the
// dictionary's own encoding. Not for two threads at once: each thread that checks keeps its own.

#include <QString>
#include <QStringList>

#include <memory>

namespace spelling {

class Dictionary {
public:
    // Loads the dictionary `dic` with the ".aff" beside it; takes a while for a large language.
    explicit Dictionary(const QString& dic);
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    bool spell(const QString& word);
    // The corrections, the likeliest first, each once. Slow: up to a second or more for a long word.
    QStringList suggest(const QString& word);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace spelling
