#pragma once
// Reading and writing the document's file for the file commands: a file that cannot be read or
// written raises TQxFileError, which names the file and the system's reason in Czech for the user.

#include "platform/errors.h"

#include <QByteArray>
#include <QString>

enum class TFileAction { Open, Save };

class TQxFileError : public platform::EStreamError {
public:
    // `kind` is the name the error log prints (EFOpenError, EFCreateError, EReadError, EWriteError);
    // `systemReason` the file layer's own text (as QFile gives it), turned into Czech where known.
    TQxFileError(const QString& kind, TFileAction action, const QString& fileName, const QString& systemReason);

    const QString& FileName() const { return fileName_; }
    // «Soubor „…“ nelze otevřít: Přístup odepřen.»
    const QString& UserMessage() const { return userMessage_; }

private:
    QString fileName_;
    QString userMessage_;
};

// The Czech wording of a system error text such as "Permission denied"; the text itself when unknown.
QString CzechSystemReason(const QString& systemReason);

// Raises TQxFileError when the file cannot be opened for reading (missing, not allowed, a folder).
void CheckFileReadable(const QString& fileName);

// Replaces the file with `bytes` as a whole: the previous file stays untouched unless everything was
// written. Raises TQxFileError.
void WriteWholeFile(const QString& fileName, const QByteArray& bytes);
