#pragma once
// The words of a text that are worth checking.

#include <QStringView>

#include <vector>

namespace spelling {

struct WordSpan {
    int start = 0;
    int length = 0;
};

// Every word of `text` (letters, with apostrophes inside), in order, with a flag telling whether it is
// checked. Not checked: words of a single letter, words that touch a digit ("A4", "2x"), words in
// capitals only (abbreviations: "DPH", "ČR") and the words of web and e-mail addresses and paths
// (a stretch without blanks holding "://", "www.", "@", "\" or a "mailto:").
struct ScannedWord : WordSpan {
    bool checked = true;
};
std::vector<ScannedWord> scanWords(QStringView text);

}  // namespace spelling
