#include "platform/spelling/hunspellchecker.h"

#include "platform/spelling/languages.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFileInfo>

#include <iconv.h>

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

HunspellChecker::Dictionary* HunspellChecker::dictionary(int lcid) {
    const auto known = byLanguage_.find(lcid);
    if (known != byLanguage_.end()) return known->second.get();
    std::shared_ptr<Dictionary> found;
    const QString localeName = localeNameOf(lcid);
    const QString dic = localeName.isEmpty() ? QString() : findDictionary(localeName);
    if (!dic.isEmpty()) {
        auto& shared = byPath_[dic];
        if (!shared) {
            shared = std::make_shared<Dictionary>(dic.chopped(4) + QStringLiteral(".aff"), dic);
            for (const QString& word : std::as_const(accepted_))
                if (const auto encoded = shared->encoding.encode(word)) shared->hunspell.add(*encoded);
        }
        found = shared;
    }
    byLanguage_[lcid] = found;
    return found.get();
}

bool HunspellChecker::hasLanguage(int lcid) {
    // Without loading it: a dictionary takes a while to load and is loaded when first needed.
    const auto known = byLanguage_.find(lcid);
    if (known != byLanguage_.end()) return known->second != nullptr;
    const QString localeName = localeNameOf(lcid);
    return !localeName.isEmpty() && !findDictionary(localeName).isEmpty();
}

bool HunspellChecker::accepted(const QString& word) const {
    if (accepted_.contains(word)) return true;
    // A word the user accepted also at the start of a sentence and in capitals.
    const QString lower = word.toLower();
    return lower != word && accepted_.contains(lower);
}

bool HunspellChecker::isCorrect(const QString& word, int lcid) {
    Dictionary* dict = dictionary(lcid);
    if (!dict || word.isEmpty() || accepted(word)) return true;
    const auto cached = dict->answers.constFind(word);
    if (cached != dict->answers.constEnd()) return *cached;
    const auto encoded = dict->encoding.encode(word);
    const bool correct = !encoded || dict->hunspell.spell(*encoded);
    dict->answers.insert(word, correct);
    return correct;
}

QStringList HunspellChecker::suggestions(const QString& word, int lcid, int max) {
    QStringList result;
    Dictionary* dict = dictionary(lcid);
    if (!dict || max <= 0) return result;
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
    if (word.isEmpty() || accepted_.contains(word)) return;
    accepted_.insert(word);
    // Hunspell also finds the word inside compounds and offers it among suggestions.
    for (auto& [path, dict] : byPath_)
        if (const auto encoded = dict->encoding.encode(word)) dict->hunspell.add(*encoded);
}

}  // namespace spelling
