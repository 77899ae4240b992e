/*
 * Splits a text into runs of letters, combining marks and digits, an apostrophe staying inside a
 * run only between two letters, and flags each run. A run is checked when it has no digit, more
 * than one letter and some lowercase letter, and its blank-free stretch holds no address marker.
 */
#include "platform/spelling/wordscanner.h"

namespace spelling {

namespace {

bool isLetter(QChar c) { return c.isLetter() || c.isMark(); }

// Both the straight apostrophe and the typographic one (U+2019) can join letters.
bool isApostrophe(QChar c) { return c == u'\'' || c == u'\u2019'; }

// The blank-free stretch around [from, to) names an address or a path.
bool insideAddress(QStringView text, int from, int to) {
    while (from > 0 && !text[from - 1].isSpace()) --from;
    while (to < text.size() && !text[to].isSpace()) ++to;
    const QStringView token = text.mid(from, to - from);
    return token.contains(u"://") || token.contains(u"www.", Qt::CaseInsensitive) ||
           token.contains(u"mailto:", Qt::CaseInsensitive) || token.contains(u'@') || token.contains(u'\\');
}

}  // namespace

std::vector<ScannedWord> scanWords(QStringView text) {
    std::vector<ScannedWord> words;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (!isLetter(text[i]) && !text[i].isDigit()) {
            ++i;
            continue;
        }
        // A run of letters and digits, apostrophes joining letters ("don't", "rock'n'roll").
        const int start = i;
        bool digit = false;
        while (i < n) {
            // A digit keeps the run going and only marks it, so "2nd" is one unchecked word rather
            // than a checked "nd".
            if (text[i].isDigit()) digit = true;
            else if (isApostrophe(text[i]) && i + 1 < n && i > start && isLetter(text[i + 1]) && isLetter(text[i - 1])) {}
            else if (!isLetter(text[i])) break;
            ++i;
        }
        ScannedWord word;
        word.start = start;
        word.length = i - start;
        const QStringView w = text.mid(start, i - start);
        bool lower = false;
        int letters = 0;
        for (const QChar c : w) {
            if (c.isLetter()) ++letters;
            if (c.isLower()) lower = true;
        }
        // Marks are not counted as letters here, so one letter with a combining mark is still too
        // short to check.
        word.checked = !digit && letters > 1 && lower && !insideAddress(text, start, i);
        words.push_back(word);
    }
    return words;
}

}  // namespace spelling
