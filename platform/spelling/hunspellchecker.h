#pragma once
// The spell checker over Hunspell and the dictionaries installed on the system (".aff" and ".dic"
// pairs named after their locale, as Debian's hunspell-* packages install them). A dictionary is
// loaded on a worker thread when its language is first asked for, once per program run (checkers
// share it), and is then used on the calling thread only; answers are remembered per word.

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
    bool ready(int lcid) override;
    bool isCorrect(const QString& word, int lcid) override;
    QStringList suggestions(const QString& word, int lcid, int max) override;
    void accept(const QString& word) override;

private:
public:
    struct Dictionary;

private:
    enum class Wait { No, Yes };
    // The loaded dictionary of the language; nullptr when none is installed or (Wait::No) it is
    // still loading.
    Dictionary* dictionary(int lcid, Wait wait);
    QString dictionaryPath(int lcid);
    QString findDictionary(const QString& localeName) const;
    bool accepted(const QString& word) const;

    QStringList folders_;
    std::map<int, QString> paths_;                          // by language; empty: none installed
    std::map<int, std::shared_ptr<Dictionary>> loaded_;     // by language
    QSet<QString> accepted_;
};

}  // namespace spelling
