/*
 * Checks spelling against Hunspell dictionaries found on disk by locale name. A language
 * identifier resolves to a path once (paths_). That path resolves to a Dictionary loaded
 * asynchronously into a process-wide pool, and the finished load becomes this checker's loaded_
 * entry, whose answers cache each word's verdict. isCorrect says yes until the load finishes, so
 * callers poll ready or check again later. Suggestions go to SuggestionWorker, which opens the
 * same path on its own thread; accepted words stay in this checker only.
 */
#include "platform/spelling/hunspellchecker.h"

#include "platform/spelling/languages.h"

#include "platform/spelling/dictionary.h"
#include "platform/spelling/suggestionworker.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <future>

namespace spelling {

struct HunspellChecker::Loaded {
    explicit Loaded(const QString& dic) : dictionary(dic) {}
    Dictionary dictionary;
    QHash<QString, bool> answers;
};

namespace {

using LoadingDictionary = std::shared_future<std::shared_ptr<HunspellChecker::Loaded>>;

// Every dictionary file loaded in this run, or being loaded. Used on the main thread only.
std::map<QString, LoadingDictionary>& dictionaryPool() {
    // Entries are never removed, so a dictionary stays loaded for the rest of the run even after
    // every checker using it is gone.
    static std::map<QString, LoadingDictionary> pool;
    return pool;
}

}  // namespace

HunspellChecker::HunspellChecker(QStringList folders) : folders_(std::move(folders)) {}

HunspellChecker::~HunspellChecker() = default;

QStringList HunspellChecker::systemFolders() {
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

QString HunspellChecker::findDictionary(const QString& localeName) const {
    // The exact locale first, then any dictionary of the same language (en_GB text with only en_US).
    const QString language = localeName.section(QLatin1Char('_'), 0, 0);
    // Both passes go through every folder, so an exact match in a later folder beats a
    // same-language one in the first; within a folder the loose pass takes names alphabetically,
    // en_AU.dic before en_US.dic.
    for (const bool exact : {true, false}) {
        for (const QString& folder : folders_) {
            const QDir dir(folder);
            const QStringList names = exact ? QStringList{localeName + QStringLiteral(".dic")}
                                            : dir.entryList({language + QStringLiteral("_*.dic"), language + QStringLiteral(".dic")},
                                                            QDir::Files, QDir::Name);
            for (const QString& name : names) {
                const QString dic = dir.filePath(name);
                const QString aff = dic.chopped(4) + QStringLiteral(".aff");
                if (QFileInfo(dic).isFile() && QFileInfo(aff).isFile()) return dic;
            }
        }
    }
    return {};
}

QString HunspellChecker::dictionaryPath(int lcid) {
    const auto known = paths_.find(lcid);
    if (known != paths_.end()) return known->second;
    const QString localeName = localeNameOf(lcid);
    // A failed search is cached as well, as an empty path, so the folders are scanned at most once
    // per language.
    return paths_[lcid] = localeName.isEmpty() ? QString() : findDictionary(localeName);
}

HunspellChecker::Loaded* HunspellChecker::dictionary(int lcid) {
    const auto loaded = loaded_.find(lcid);
    if (loaded != loaded_.end()) return loaded->second.get();
    const QString dic = dictionaryPath(lcid);
    if (dic.isEmpty()) return nullptr;
    auto& pool = dictionaryPool();
    auto pending = pool.find(dic);
    if (pending == pool.end()) {
        auto load = [dic] { return std::make_shared<Loaded>(dic); };
        pending = pool.emplace(dic, std::async(std::launch::async, load).share()).first;
    }
    // A zero wait only polls: while the worker thread loads, the caller gets nullptr and is never
    // blocked.
    if (pending->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    return (loaded_[lcid] = pending->second.get()).get();
}

bool HunspellChecker::hasLanguage(int lcid) { return !dictionaryPath(lcid).isEmpty(); }

// A language with no installed dictionary counts as ready, since there is nothing to wait for.
bool HunspellChecker::ready(int lcid) { return !hasLanguage(lcid) || dictionary(lcid); }

bool HunspellChecker::accepted(const QString& word) const {
    if (accepted_.contains(word)) return true;
    // A word the user accepted also at the start of a sentence and in capitals.
    const QString lower = word.toLower();
    // Only lowercasing is tried: "Hello" and "HELLO" pass once "hello" is accepted, but accepting
    // "Hello" does not cover "hello".
    return lower != word && accepted_.contains(lower);
}

bool HunspellChecker::isCorrect(const QString& word, int lcid) {
    if (word.isEmpty() || accepted(word)) return true;
    Loaded* loaded = dictionary(lcid);
    if (!loaded) return true;
    const auto cached = loaded->answers.constFind(word);
    if (cached != loaded->answers.constEnd()) return *cached;
    const bool correct = loaded->dictionary.spell(word);
    loaded->answers.insert(word, correct);
    return correct;
}

void HunspellChecker::requestSuggestions(const QString& word, int lcid, int max, QObject* context, Delivery then) {
    // A `max` of zero or less is treated like a missing dictionary: `then` gets an empty list at
    // once.
    const QString dic = max > 0 ? dictionaryPath(lcid) : QString();
    if (dic.isEmpty()) {
        if (then) then({});
        return;
    }
    // The worker hands back every suggestion; this wrapper cuts the list to `max`.
    if (then) then = [max, then = std::move(then)](const QStringList& all) { then(all.mid(0, max)); };
    SuggestionWorker::instance().request(dic, word, context, std::move(then));
}

void HunspellChecker::accept(const QString& word) {
    // Kept here, not added to the dictionary, which the other checkers of this run share.
    if (!word.isEmpty()) accepted_.insert(word);
}

}  // namespace spelling
