/*
 * Builds, compares and stores the form of a document, turning it to and from a short text of
 * space-separated words. ToText and FromText share the kEncodingNames and kBreakNames tables, so
 * the words round-trip. TQxLineBreakCounter is fed a text piece by piece and then names the break
 * style that most of its breaks use.
 */
#include "documents/QxDocumentFormat.h"

#include <QList>

using platform::TextEncoding;

namespace {

struct EncodingName {
    TextEncoding encoding;
    QStringView name;
};
constexpr EncodingName kEncodingNames[] = {
    {TextEncoding::Utf8, u"utf-8"},        {TextEncoding::Utf8WithSignature, u"utf-8-bom"},
    {TextEncoding::Utf16LE, u"utf-16le"},  {TextEncoding::Utf16BE, u"utf-16be"},
    {TextEncoding::Windows1250, u"windows-1250"},
};

struct BreakName {
    TLineBreakStyle style;
    QStringView name;
};
constexpr BreakName kBreakNames[] = {
    {TLineBreakStyle::CrLf, u"crlf"}, {TLineBreakStyle::Lf, u"lf"}, {TLineBreakStyle::Cr, u"cr"}};

}  // namespace

// kind defaults to Rich, so a default-built format is the rich one.
TQxDocumentFormat TQxDocumentFormat::RichText() { return {}; }

TQxDocumentFormat TQxDocumentFormat::NewPlainText() {
    return PlainText(TextEncoding::Utf8, TLineBreakStyle::Lf);
}

TQxDocumentFormat TQxDocumentFormat::PlainText(TextEncoding encoding, TLineBreakStyle lineBreaks) {
    TQxDocumentFormat format;
    format.kind = TDocumentKind::Plain;
    format.encoding = encoding;
    format.lineBreaks = lineBreaks;
    return format;
}

// Only signed UTF-8 and the two UTF-16 forms count. Plain UTF-8 and Windows-1250 have no
// signature, and rich text never has one, whatever its encoding field holds.
bool TQxDocumentFormat::HasSignature() const {
    return IsPlain() && (encoding == TextEncoding::Utf8WithSignature || encoding == TextEncoding::Utf16LE ||
                         encoding == TextEncoding::Utf16BE);
}

QString TQxDocumentFormat::LineBreak() const {
    switch (lineBreaks) {
    case TLineBreakStyle::CrLf: return QStringLiteral("\r\n");
    case TLineBreakStyle::Cr: return QStringLiteral("\r");
    // Lf leaves the switch and reaches the final return, so every path yields a string.
    case TLineBreakStyle::Lf: break;
    }
    return QStringLiteral("\n");
}

// Example: plain, Utf8WithSignature, CrLf gives "plain utf-8-bom crlf". An encoding not in the
// table adds no word, and FromText then rejects the result because it needs exactly three words.
QString TQxDocumentFormat::ToText() const {
    if (!IsPlain()) return QStringLiteral("rich");
    QString text = QStringLiteral("plain");
    for (const EncodingName& e : kEncodingNames)
        if (e.encoding == encoding) text += u' ' + e.name.toString();
    for (const BreakName& b : kBreakNames)
        if (b.style == lineBreaks) text += u' ' + b.name.toString();
    return text;
}

std::optional<TQxDocumentFormat> TQxDocumentFormat::FromText(QStringView text) {
    // Outer and repeated spaces are ignored, but the words are compared case-sensitively and in
    // fixed order. For example, "plain lf utf-8" fails because "lf" is not an encoding name.
    const QList<QStringView> parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() == 1 && parts[0] == u"rich") return RichText();
    if (parts.size() != 3 || parts[0] != u"plain") return std::nullopt;
    std::optional<TextEncoding> encoding;
    for (const EncodingName& e : kEncodingNames)
        if (e.name == parts[1]) encoding = e.encoding;
    std::optional<TLineBreakStyle> breaks;
    for (const BreakName& b : kBreakNames)
        if (b.name == parts[2]) breaks = b.style;
    if (!encoding || !breaks) return std::nullopt;
    return PlainText(*encoding, *breaks);
}

// A CR cannot be classed until the next character is seen, so crPending_ carries it across calls.
// Feed("a\r") followed by Feed("\nb") counts one CR LF, not a CR and an LF.
void TQxLineBreakCounter::Feed(QStringView text) {
    for (const QChar c : text) {
        if (crPending_) {
            crPending_ = false;
            if (c == u'\n') {
                ++crlf_;
                continue;
            }
            ++cr_;
        }
        if (c == u'\r') crPending_ = true;
        else if (c == u'\n') ++lf_;
    }
}

TLineBreakStyle TQxLineBreakCounter::Dominant() const {
    // A CR still pending at the end has no partner and is counted as a lone CR here, without
    // changing the stored counts.
    const qint64 cr = cr_ + (crPending_ ? 1 : 0);
    if (crlf_ == 0 && lf_ == 0 && cr == 0) return TLineBreakStyle::Lf;
    // Example: 3 CR LF, 3 LF and 0 CR give CrLf through the tie order; 1 CR LF, 2 LF and 2 CR give
    // Lf.
    if (crlf_ >= lf_ && crlf_ >= cr) return TLineBreakStyle::CrLf;
    if (lf_ >= cr) return TLineBreakStyle::Lf;
    return TLineBreakStyle::Cr;
}
