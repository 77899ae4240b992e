/*
 * Turns a recovery copy into bytes and back: a fixed first line, one "name: value" header line per
 * field, a blank line, then the content. Decoding rejects anything whose first line, header
 * syntax, numbers, time, format, length or SHA-1 hex checksum does not check out, so only a whole,
 * undamaged copy is returned.
 */
#include "recovery/recoverycopy.h"

#include <QCryptographicHash>
#include <QList>
#include <QUrl>

namespace {

const QByteArray kMagic = QByteArrayLiteral("Quillex recovery copy 1\n");

QByteArray checksum(const QByteArray& content) {
    return QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex();
}

}  // namespace

QByteArray EncodeRecoveryCopy(const TQxRecoveryCopy& copy) {
    QByteArray out = kMagic;
    const auto field = [&out](const char* name, const QByteArray& value) {
        out += name;
        out += ": ";
        out += value;
        out += '\n';
    };
    field("pid", QByteArray::number(copy.processId));
    // Percent-encoded: a file name may hold line breaks.
    field("path", QUrl::toPercentEncoding(copy.documentPath, "/"));
    field("format", copy.format.ToText().toUtf8());
    field("caret", QByteArray::number(copy.caret));
    field("time", copy.time.toUTC().toString(Qt::ISODateWithMs).toUtf8());
    field("length", QByteArray::number(copy.content.size()));
    field("sha1", checksum(copy.content));
    out += '\n';
    out += copy.content;
    return out;
}

std::optional<TQxRecoveryCopy> DecodeRecoveryCopy(const QByteArray& bytes) {
    if (!bytes.startsWith(kMagic)) return std::nullopt;
    // The search starts at the first line's own closing newline, so the first "\n\n" after it ends
    // the header, and the content after it may hold blank lines freely.
    const qsizetype headerEnd = bytes.indexOf("\n\n", kMagic.size() - 1);
    if (headerEnd < 0) return std::nullopt;
    TQxRecoveryCopy copy;
    std::optional<qint64> length;
    QByteArray sum;
    bool ok = true;
    // The range keeps the first newline of the pair, so the split leaves a trailing empty line,
    // which is skipped below.
    const QList<QByteArray> lines = bytes.mid(kMagic.size(), headerEnd - kMagic.size() + 1).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0) return std::nullopt;
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 2);
        // Unknown names are ignored, and a repeated name overwrites the earlier value.
        if (name == "pid") copy.processId = value.toLongLong(&ok);
        else if (name == "path") copy.documentPath = QUrl::fromPercentEncoding(value);
        else if (name == "caret") copy.caret = value.toInt(&ok);
        else if (name == "length") length = value.toLongLong(&ok);
        else if (name == "sha1") sum = value;
        else if (name == "time") {
            copy.time = QDateTime::fromString(QString::fromUtf8(value), Qt::ISODateWithMs);
            ok = copy.time.isValid();
        } else if (name == "format") {
            const std::optional<TQxDocumentFormat> format = TQxDocumentFormat::FromText(QString::fromUtf8(value));
            if (!format) return std::nullopt;
            copy.format = *format;
        }
        if (!ok) return std::nullopt;
    }
    copy.content = bytes.mid(headerEnd + 2);
    // A missing length or sha1 fails here too: for example, content "abc" needs "length: 3" and
    // the 40-hex-digit SHA-1 of those three bytes.
    if (!length || *length != copy.content.size() || sum != checksum(copy.content) || !copy.time.isValid())
        return std::nullopt;
    return copy;
}
