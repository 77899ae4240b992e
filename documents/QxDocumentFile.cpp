/*
 * Turns file failures into TQxFileError exceptions that carry an English text for the error log
 * and a Czech sentence for the user. CheckFileReadable tests a file by opening it for reading.
 * WriteWholeFile writes through QSaveFile, so the old file is replaced only when commit succeeds.
 * Both pass a reason text to the error: QFile's own text, or strerror text for the cases they
 * detect themselves. The error's constructor maps that text to Czech through CzechSystemReason and
 * the kReasons table.
 */
#include "documents/QxDocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

// Pairs an errno value with its Czech wording; lookup matches the strerror text of `error`, never
// the number itself.
struct Reason {
    int error;
    const char* czech;
};

// The failures a user meets when opening and saving files.
constexpr Reason kReasons[] = {
    {EACCES, "Přístup odepřen"},
    {EPERM, "Operace není povolena"},
    {ENOENT, "Soubor nebo složka neexistuje"},
    {ENOTDIR, "Část cesty není složka"},
    {EISDIR, "Je to složka"},
    {EROFS, "Systém souborů je jen pro čtení"},
    {ENOSPC, "Na zařízení nezbývá volné místo"},
    {EDQUOT, "Byla překročena disková kvóta"},
    {EFBIG, "Soubor je příliš velký"},
    {ENAMETOOLONG, "Název souboru je příliš dlouhý"},
    {EIO, "Chyba vstupu/výstupu"},
    {EBUSY, "Zařízení nebo zdroj je zaneprázdněn"},
    {ETXTBSY, "Soubor je používán"},
    {EMFILE, "Příliš mnoho otevřených souborů"},
    {ELOOP, "Příliš mnoho úrovní symbolických odkazů"},
    {EEXIST, "Soubor již existuje"},
};

}  // namespace

// Walks kReasons in order and compares each errno's strerror text, decoded as local 8-bit,
// case-insensitively with the given text; the first match wins. For example, "permission denied"
// matches on a system whose strerror(EACCES) reads "Permission denied". An unmatched text is
// returned unchanged, and an empty one becomes the Czech wording for an unknown error.
QString CzechSystemReason(const QString& systemReason) {
    // Qt words file errors with strerror; its text tells which system error it was.
    for (const Reason& reason : kReasons)
        if (systemReason.compare(QString::fromLocal8Bit(std::strerror(reason.error)), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(reason.czech);
    return systemReason.isEmpty() ? QStringLiteral("Neznámá chyba") : systemReason;
}

// The base error gets the untranslated reason, e.g. `Cannot save file "a.txt". Permission denied`,
// while userMessage_ receives the same file name with the reason put into Czech.
TQxFileError::TQxFileError(const QString& kind, TFileAction action, const QString& fileName, const QString& systemReason)
    : platform::EStreamError(kind, QStringLiteral("%1 file \"%2\". %3")
                                       .arg(action == TFileAction::Open ? QStringLiteral("Cannot open")
                                                                        : QStringLiteral("Cannot save"),
                                            fileName, systemReason)),
      fileName_(fileName) {
    userMessage_ = QStringLiteral("Soubor „%1“ nelze %2: %3.")
                       .arg(fileName, action == TFileAction::Open ? QStringLiteral("otevřít") : QStringLiteral("uložit"),
                            CzechSystemReason(systemReason));
}

void CheckFileReadable(const QString& fileName) {
    QFile file(fileName);
    // A folder is reported with the EISDIR text before any open is tried, so its reason does not
    // depend on how the open treats a directory.
    if (QFileInfo(fileName).isDir())
        throw TQxFileError(QStringLiteral("EFOpenError"), TFileAction::Open, fileName,
                           QString::fromLocal8Bit(std::strerror(EISDIR)));
    if (!file.open(QIODevice::ReadOnly))
        throw TQxFileError(QStringLiteral("EFOpenError"), TFileAction::Open, fileName, file.errorString());
}

void WriteWholeFile(const QString& fileName, const QByteArray& bytes) {
    // The new file replaces the old one by renaming, which a read-only file would not stop.
    const QFileInfo existing(fileName);
    // A missing file passes this check and is created below. An existing folder gets the EISDIR
    // text and any other non-writable file the EACCES text, both as strerror text so that
    // CzechSystemReason can translate them.
    if (existing.exists() && !existing.isWritable())
        throw TQxFileError(QStringLiteral("EFCreateError"), TFileAction::Save, fileName,
                           QString::fromLocal8Bit(std::strerror(existing.isDir() ? EISDIR : EACCES)));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TQxFileError(QStringLiteral("EFCreateError"), TFileAction::Save, fileName, file.errorString());
    // A short write counts as a failure. Throwing leaves the QSaveFile uncommitted, so it is
    // discarded and the target keeps its old content.
    if (file.write(bytes) != bytes.size())
        throw TQxFileError(QStringLiteral("EWriteError"), TFileAction::Save, fileName, file.errorString());
    // Commit is the step that puts the new file in place; if it fails, the previous file is left
    // as it was.
    if (!file.commit())
        throw TQxFileError(QStringLiteral("EWriteError"), TFileAction::Save, fileName, file.errorString());
}
