/*
 * Keeps the user's word list in a UTF-8 file and a copy of its words in memory. add reloads the
 * file and rewrites all of it with the new word last, through QSaveFile.
 */
#include "platform/spelling/personalwordlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace spelling {

PersonalWordList::PersonalWordList(QString path) : path_(std::move(path)) {}

QStringList PersonalWordList::load() {
    words_.clear();
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return words_;
    QString text = QString::fromUtf8(file.readAll());
    // A leading byte order mark is dropped so that the first word still matches.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return of lines that end in CRLF.
        const QString word = line.trimmed();
        if (!word.isEmpty() && !words_.contains(word)) words_.append(word);
    }
    return words_;
}

bool PersonalWordList::add(const QString& word) {
    const QString clean = word.simplified();
    if (clean.isEmpty()) return false;
    // What another copy of the program added meanwhile stays in the file.
    load();
    // A word already in the file counts as added, and nothing is written.
    if (words_.contains(clean)) return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes;
    for (const QString& w : std::as_const(words_)) bytes += w.toUtf8() + '\n';
    bytes += clean.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size() || !file.commit()) return false;
    words_.append(clean);
    return true;
}

}  // namespace spelling
