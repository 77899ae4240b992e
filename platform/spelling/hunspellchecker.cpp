#include "platform/spelling/hunspellchecker.h"

#include "platform/spelling/languages.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFileInfo>

#include <iconv.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

namespace spelling {

namespace {

// Converts between the program's text and a dictionary's own encoding (its SET line: UTF-8 in most,
// ISO8859-2 in older Czech ones).
class Encoding {
public:
    explicit Encoding(const std::string& name) {
        utf8_ = name.empty() || QByteArray::fromStdString(name).toUpper().replace('-', "") == "UTF8";
        if (utf8_) return;
        to_ = iconv_open(name.c_str(), "UTF-8");
        from_ = iconv_open("UTF-8", name.c_str());
    }
    ~Encoding() {
        if (to_ != invalid()) iconv_close(to_);
        if (from_ != invalid()) iconv_close(from_);
    }
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;

    // Empty when the word holds characters the dictionary's encoding cannot: no such word is in it.
    std::optional<std::string> encode(const QString& text) const {
        const QByteArray utf8 = text.toUtf8();
        if (utf8_) return utf8.toStdString();
        return convert(to_, utf8);
    }
    QString decode(const std::string& bytes) const {
        if (utf8_) return QString::fromStdString(bytes);
        const auto utf8 = convert(from_, QByteArray::fromStdString(bytes));
        return utf8 ? QString::fromStdString(*utf8) : QString();
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    static std::optional<std::string> convert(iconv_t cd, const QByteArray& in) {
        if (cd == invalid()) return std::nullopt;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string out(std::size_t(in.size()) * 4 + 8, '\0');
        char* inPtr = const_cast<char*>(in.constData());
        std::size_t inLeft = std::size_t(in.size());
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1)) return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

    bool utf8_ = true;
    iconv_t to_ = invalid();
    iconv_t from_ = invalid();
};

}  // namespace

struct HunspellChecker::Dictionary {
    Dictionary(const QString& aff, const QString& dic)
        : hunspell(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData()),
          encoding(hunspell.get_dict_encoding()) {}
    Hunspell hunspell;
    Encoding encoding;
    QHash<QString, bool> answers;
};

namespace {

using LoadingDictionary = std::shared_future<std::shared_ptr<HunspellChecker::Dictionary>>;

// Every dictionary file loaded in this run, or being loaded. Used on the main thread only.
std::map<QString, LoadingDictionary>& dictionaryPool() {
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
    return paths_[lcid] = localeName.isEmpty() ? QString() : findDictionary(localeName);
}

HunspellChecker::Dictionary* HunspellChecker::dictionary(int lcid, Wait wait) {
    const auto loaded = loaded_.find(lcid);
    if (loaded != loaded_.end()) return loaded->second.get();
    const QString dic = dictionaryPath(lcid);
    if (dic.isEmpty()) return nullptr;
    auto& pool = dictionaryPool();
    auto pending = pool.find(dic);
    if (pending == pool.end()) {
        const QString aff = dic.chopped(4) + QStringLiteral(".aff");
        auto load = [aff, dic] { return std::make_shared<Dictionary>(aff, dic); };
        pending = pool.emplace(dic, std::async(std::launch::async, load).share()).first;
    }
    if (wait == Wait::No && pending->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    return (loaded_[lcid] = pending->second.get()).get();
}

bool HunspellChecker::hasLanguage(int lcid) { return !dictionaryPath(lcid).isEmpty(); }

bool HunspellChecker::ready(int lcid) { return !hasLanguage(lcid) || dictionary(lcid, Wait::No); }

bool HunspellChecker::accepted(const QString& word) const {
    if (accepted_.contains(word)) return true;
    // A word the user accepted also at the start of a sentence and in capitals.
    const QString lower = word.toLower();
    return lower != word && accepted_.contains(lower);
}

bool HunspellChecker::isCorrect(const QString& word, int lcid) {
    if (word.isEmpty() || accepted(word)) return true;
    Dictionary* dict = dictionary(lcid, Wait::No);
    if (!dict) return true;
    const auto cached = dict->answers.constFind(word);
    if (cached != dict->answers.constEnd()) return *cached;
    const auto encoded = dict->encoding.encode(word);
    const bool correct = !encoded || dict->hunspell.spell(*encoded);
    dict->answers.insert(word, correct);
    return correct;
}

QStringList HunspellChecker::suggestions(const QString& word, int lcid, int max) {
    QStringList result;
    Dictionary* dict = max > 0 ? dictionary(lcid, Wait::Yes) : nullptr;
    if (!dict) return result;
    const auto encoded = dict->encoding.encode(word);
    if (!encoded) return result;
    for (const std::string& suggestion : dict->hunspell.suggest(*encoded)) {
        const QString text = dict->encoding.decode(suggestion);
        if (text.isEmpty() || result.contains(text)) continue;
        result.append(text);
        if (result.size() == max) break;
    }
    return result;
}

void HunspellChecker::accept(const QString& word) {
    // Kept here, not added to the dictionary, which the other checkers of this run share.
    if (!word.isEmpty()) accepted_.insert(word);
}

}  // namespace spelling
