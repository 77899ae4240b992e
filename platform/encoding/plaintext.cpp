/*
 * Reads and writes plain-text bytes. detectPlainTextEncoding chooses by signature first, then by
 * whether the bytes are well-formed UTF-8, and falls back to code page 1250. decodePlainText
 * strips the signature and decodes to match. encodePlainText is the counterpart: it writes the
 * signature back and hands code page 1250 to the codepage helpers, the only path that can report
 * loss.
 */
#include "platform/encoding/plaintext.h"

#include "platform/encoding/codepage.h"

namespace platform {

namespace {

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> signature) {
    // Input shorter than the signature, the empty array included, never matches.
    if (bytes.size() < qsizetype(signature.size())) return false;
    qsizetype i = 0;
    for (const unsigned char b : signature)
        if (static_cast<unsigned char>(bytes[i++]) != b) return false;
    return true;
}

QString decodeUtf16(const QByteArray& bytes, bool littleEndian) {
    const qsizetype units = bytes.size() / 2;
    QString result(units, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < units; ++i) {
        // Example: the bytes 41 00 read little-endian give the unit 0x0041. Each 16-bit unit is
        // copied as it stands, and surrogate pairs are not checked.
        const unsigned lo = p[2 * i + (littleEndian ? 0 : 1)];
        const unsigned hi = p[2 * i + (littleEndian ? 1 : 0)];
        result[i] = QChar(char16_t(lo | (hi << 8)));
    }
    // A dangling odd byte cannot be a character.
    if (bytes.size() % 2) result.append(QChar::ReplacementCharacter);
    return result;
}

}  // namespace

bool isValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes the sequence length and the allowed range of its second byte. For
        // example, C3 A9 is accepted, while E0 80 80 fails because after E0 the second byte must
        // be at least A0.
        int length;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) lo = 0xA0;  // overlong
            if (b == 0xED) hi = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) lo = 0x90;  // overlong
            if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
        } else {
            return false;  // continuation byte, C0/C1 overlong lead, or F5..FF
        }
        // This check comes before any continuation byte is read, so a sequence cut off at the end
        // fails instead of reading past the data.
        if (i + length > n) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (int k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

TextEncoding detectPlainTextEncoding(const QByteArray& bytes) {
    // The three-byte UTF-8 signature is tested first. Without any signature, empty or pure ASCII
    // input counts as UTF-8.
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) return TextEncoding::Utf8WithSignature;
    if (startsWith(bytes, {0xFF, 0xFE})) return TextEncoding::Utf16LE;
    if (startsWith(bytes, {0xFE, 0xFF})) return TextEncoding::Utf16BE;
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1250;
}

QString decodePlainText(const QByteArray& bytes) {
    switch (detectPlainTextEncoding(bytes)) {
    case TextEncoding::Utf8WithSignature: return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    case TextEncoding::Utf16LE: return decodeUtf16(bytes.mid(2), true);
    case TextEncoding::Utf16BE: return decodeUtf16(bytes.mid(2), false);
    case TextEncoding::Utf8: return QString::fromUtf8(bytes);
    case TextEncoding::Windows1250: break;
    }
    return decodeCodePage(bytes, 1250);
}

QByteArray encodePlainText(const QString& text, TextEncoding encoding, bool* lossless) {
    // Starts as true; only the code-page path can clear it.
    if (lossless) *lossless = true;
    switch (encoding) {
    case TextEncoding::Utf8: return text.toUtf8();
    case TextEncoding::Utf8WithSignature: return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool little = encoding == TextEncoding::Utf16LE;
        QByteArray bytes;
        // Reserves two bytes per UTF-16 unit plus the two-byte signature.
        bytes.reserve(2 + 2 * text.size());
        bytes.append(little ? "\xFF\xFE" : "\xFE\xFF", 2);
        for (const QChar c : text) {
            const char lo = char(c.unicode() & 0xFF);
            const char hi = char(c.unicode() >> 8);
            bytes.append(little ? lo : hi);
            bytes.append(little ? hi : lo);
        }
        return bytes;
    }
    case TextEncoding::Windows1250: break;
    }
    return encodeCodePage(text, 1250, lossless);
}

}  // namespace platform
