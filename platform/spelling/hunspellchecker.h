#pragma once
// The spell checker over Hunspell and the dictionaries installed on the system (".aff" and ".dic"
// pairs named after their locale, as Debian's hunspell-* packages install them). A dictionary is
// loaded on a worker thread when its language is first asked for, once per program run (checkers
// share it), and is then used on the calling thread only; answers are remembered per word.
// Corrections come from the program's suggestion thread, which has a copy of its own.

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
    void requestSuggestions(const QString& word, int lcid, int max, QObject* context, Delivery then) override;
    void accept(const QString& word) override;

    struct Loaded;  // a dictionary with the answers it gave

private:
    // The loaded dictionary of the language; nullptr when none is installed or it is still loading.
    Loaded* dictionary(int lcid);
    QString dictionaryPath(int lcid);
    QString findDictionary(const QString& localeName) const;
    bool accepted(const QString& word) const;

    QStringList folders_;
    std::map<int, QString> paths_;                          // by language; empty: none installed
    std::map<int, std::shared_ptr<Loaded>> loaded_;         // by language
    QSet<QString> accepted_;
};

}  // namespace spelling
