#pragma once
// One recovery copy: what the program needs to give a document back after it ended without saving
// it, and the bytes it is kept in on disk. The bytes carry their own length and checksum, so a copy
// cut short or damaged is recognised instead of being restored half.

#include "documents/QxDocumentFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

struct TQxRecoveryCopy {
    qint64 processId = 0;
    QString documentPath;       // empty for a document never saved
    TQxDocumentFormat format;   // rich text, or plain text with its encoding and line breaks
    int caret = 0;
    QDateTime time;             // when the copy was taken
    QByteArray content;         // RTF, or for plain text the text in UTF-8 with CR LF breaks
};

QByteArray EncodeRecoveryCopy(const TQxRecoveryCopy& copy);
// std::nullopt for bytes that are not one whole, undamaged copy.
std::optional<TQxRecoveryCopy> DecodeRecoveryCopy(const QByteArray& bytes);
