#pragma once
// The form a document is stored in: rich text (RTF) or plain text, and for plain text its encoding
// (with or without a signature) and its line-break style. A document remembers the form it was read
// in and is written back in that same form, so that saving never changes what the file is.

#include "platform/encoding/plaintext.h"

#include <QString>
#include <QStringView>

#include <optional>

enum class TDocumentKind { Rich, Plain };

enum class TLineBreakStyle { CrLf, Lf, Cr };

struct TQxDocumentFormat {
    TDocumentKind kind = TDocumentKind::Rich;
    // Plain text only; ignored for rich text.
    platform::TextEncoding encoding = platform::TextEncoding::Utf8;
    TLineBreakStyle lineBreaks = TLineBreakStyle::Lf;

    // A rich-text (RTF) document.
    static TQxDocumentFormat RichText();
    // A plain-text document that was not read from a file: UTF-8 without signature, LF line breaks,
    // the conventions of this platform.
    static TQxDocumentFormat NewPlainText();
    static TQxDocumentFormat PlainText(platform::TextEncoding encoding, TLineBreakStyle lineBreaks);

    bool IsPlain() const { return kind == TDocumentKind::Plain; }
    // Whether a plain-text file of this form starts with a Unicode signature (byte order mark).
    bool HasSignature() const;
    // The bytes one line break is written as.
    QString LineBreak() const;

    // A short stable text for storing the form ("rich", "plain utf-8-bom crlf", ...) and back;
    // FromText gives std::nullopt for a text it does not know.
    QString ToText() const;
    static std::optional<TQxDocumentFormat> FromText(QStringView text);

    friend bool operator==(const TQxDocumentFormat& a, const TQxDocumentFormat& b) {
        if (a.kind != b.kind) return false;
        return a.kind == TDocumentKind::Rich || (a.encoding == b.encoding && a.lineBreaks == b.lineBreaks);
    }
};

// Counts line breaks as they come in a text: CR LF pairs, lone LFs and lone CRs.
class TQxLineBreakCounter {
public:
    void Feed(QStringView text);
    // The style most breaks use; LF for a text without breaks, CR LF before LF before CR on a tie.
    TLineBreakStyle Dominant() const;

private:
    qint64 crlf_ = 0;
    qint64 lf_ = 0;
    qint64 cr_ = 0;
    bool crPending_ = false;  // a CR at the end of the last piece: its partner may start the next
};
