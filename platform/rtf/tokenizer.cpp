/*
 * Walks the bytes with one pointer and returns one token for each call: braces, runs of text,
 * control words with an optional number, control symbols, \'hh bytes and \bin data. A text run
 * stops before any brace, backslash or line end, so the reader gets each of these as a token of
 * its own. Bare line ends are skipped. Numbers saturate at kMaxParam and word names are cut to
 * kMaxWordLength, so overlong input cannot overflow either. Every call moves forward or returns
 * End.
 */
#include "platform/rtf/tokenizer.h"

#include <algorithm>

namespace richedit::rtf {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

Token token(TokenKind kind) {
    Token t;
    t.kind = kind;
    return t;
}

// Returns -1 for any character that is not a hex digit, which lets the caller reject a malformed
// \' escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Token Tokenizer::next() {
    for (;;) {
        // A default Token is End, so once the data is used up every later call returns End.
        if (p_ >= end_) return {};
        const char c = *p_;
        if (c == '{') {
            ++p_;
            return token(TokenKind::GroupStart);
        }
        if (c == '}') {
            ++p_;
            return token(TokenKind::GroupEnd);
        }
        if (c == '\\') {
            Token t;
            if (controlSequence(t)) return t;
            // A malformed sequence gives no token. The loop reads on from where controlSequence
            // stopped.
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++p_;
            continue;  // line ends carry no meaning in RTF
        }
        const char* start = p_;
        while (p_ < end_ && *p_ != '{' && *p_ != '}' && *p_ != '\\' && *p_ != '\r' && *p_ != '\n') ++p_;
        Token t = token(TokenKind::Text);
        t.text = std::string_view(start, std::size_t(p_ - start));
        return t;
    }
}

bool Tokenizer::controlSequence(Token& t) {
    ++p_;  // the backslash
    // A backslash that is the last byte of the input ends the input.
    if (p_ >= end_) {
        t = Token{};
        return true;
    }
    const char c = *p_;
    if (!isLetter(c)) {
        ++p_;
        if (c == '\'') {
            // \'hh: a byte in hexadecimal; a malformed one is dropped with what it consumed.
            const int hi = p_ < end_ ? hexValue(*p_) : -1;
            const int lo = p_ + 1 < end_ ? hexValue(p_[1]) : -1;
            // Example: for \'4z, hi is 4 and lo is -1. The 4 is consumed and dropped, and z is
            // read as text on the next call.
            if (hi < 0 || lo < 0) {
                if (hi >= 0) ++p_;
                return false;
            }
            p_ += 2;
            t = token(TokenKind::HexByte);
            t.param = hi * 16 + lo;
            t.hasParam = true;
            return true;
        }
        // A backslash before a line end is a paragraph mark, like \par.
        if (c == '\r' || c == '\n') {
            t = token(TokenKind::ControlWord);
            t.name = "par";
            return true;
        }
        t = token(TokenKind::ControlSymbol);
        t.symbol = c;
        return true;
    }
    const char* start = p_;
    while (p_ < end_ && isLetter(*p_)) ++p_;
    t = token(TokenKind::ControlWord);
    // All the letters are consumed, but the name keeps only the first kMaxWordLength of them.
    t.name = std::string_view(start, std::size_t(std::min<std::ptrdiff_t>(p_ - start, kMaxWordLength)));
    if (p_ < end_ && (*p_ == '-' || isDigit(*p_))) {
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        std::int64_t value = 0;
        bool any = false;
        while (p_ < end_ && isDigit(*p_)) {
            // The cap is applied at each digit, so a long run of digits cannot overflow:
            // \fs99999999999 gives kMaxParam. A lone '-' with no digits leaves hasParam false and
            // param 0.
            value = std::min<std::int64_t>(value * 10 + (*p_ - '0'), kMaxParam);
            any = true;
            ++p_;
        }
        t.hasParam = any;
        t.param = std::int32_t(negative ? -value : value);
    }
    // Only one delimiting space is consumed. A second space belongs to the text that follows.
    if (p_ < end_ && *p_ == ' ') ++p_;

    if (t.name == "bin") {
        // The data of \binN follows raw; it is never longer than what the input still holds.
        const std::size_t length = t.param > 0 ? std::min<std::size_t>(std::size_t(t.param), remaining()) : 0;
        t = token(TokenKind::Binary);
        t.text = std::string_view(p_, length);
        p_ += length;
    }
    return true;
}

}  // namespace richedit::rtf
