#pragma once
// The user's own dictionary: a text file in UTF-8 with one word a line.

#include <QString>
#include <QStringList>

namespace spelling {

class PersonalWordList {
public:
    explicit PersonalWordList(QString path);

    const QString& path() const { return path_; }
    // The words in the file; none when it does not exist or cannot be read.
    QStringList load();
    // Adds `word` (one line; line breaks and surrounding blanks are dropped) to the file, creating
    // it and its folder when needed; the file is replaced only once the new one is complete.
    // False when it could not be written.
    bool add(const QString& word);

private:
    QString path_;
    QStringList words_;
};

}  // namespace spelling
