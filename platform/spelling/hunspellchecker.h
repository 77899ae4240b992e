#pragma once
// The spell checker over Hunspell and the dictionaries installed on the system (".aff" and ".dic"
// pairs named after their locale, as Debian's hunspell-* packages install them). A dictionary is
// loaded when its language is first asked for; answers are remembered per word.

#include "platform/spelling/checker.h"

#include <QHash>
#include <QSet>

#include <map>
#include <memory>

namespace spelling {

class HunspellChecker : public Checker {
public:
    // Dictionaries are looked for in `folders`, the first folder that has one winning.
    explicit HunspellChecker(QStringList folders = systemFolders());
    ~HunspellChecker() override;

    static QStringList systemFolders();

    bool hasLanguage(int lcid) override;
    bool isCorrect(const QString& word, int lcid) override;
    QStringList suggestions(const QString& word, int lcid, int max) override;
    void accept(const QString& word) override;

private:
    struct Dictionary;
    Dictionary* dictionary(int lcid);
    QString findDictionary(const QString& localeName) const;
    bool accepted(const QString& word) const;

    QStringList folders_;
    std::map<int, std::shared_ptr<Dictionary>> byLanguage_;         // nullptr: none installed
    std::map<QString, std::shared_ptr<Dictionary>> byPath_;         // languages may share a file
    QSet<QString> accepted_;
};

}  // namespace spelling
