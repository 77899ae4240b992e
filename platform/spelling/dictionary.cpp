/*
 * Wraps a Hunspell dictionary so that callers pass QString while Hunspell works in the
 * dictionary's own encoding. Impl builds Hunspell first and then Encoding from the encoding name
 * Hunspell reports, an order its member declarations guarantee. Encoding opens a pair of iconv
 * converters once, or none for UTF-8. spell and suggest encode the word, ask Hunspell, and decode
 * each suggestion back.
 */
#include "platform/spelling/dictionary.h"

#include <hunspell.hxx>

#include <QFile>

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
        // An empty name and any spelling of UTF-8, such as "utf-8" or "UTF8", skip iconv
        // altogether.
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
        // Resets the converter's shift state, which an earlier conversion that failed midway may
        // have left behind.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // There is room for four output bytes per input byte; a conversion that would need more
        // fails with E2BIG and gives nullopt.
        std::string out(std::size_t(in.size()) * 4 + 8, '\0');
        char* inPtr = const_cast<char*>(in.constData());
        std::size_t inLeft = std::size_t(in.size());
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        // One byte that cannot be converted fails the whole word rather than being dropped.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1)) return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

    bool utf8_ = true;
    iconv_t to_ = invalid();
    iconv_t from_ = invalid();
};

}  // namespace

struct Dictionary::Impl {
    Impl(const QString& aff, const QString& dic)
        : hunspell(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData()),
          encoding(hunspell.get_dict_encoding()) {}
    Hunspell hunspell;
    Encoding encoding;
};

// The .aff path replaces the last four characters of `dic`, its ".dic" suffix: "cs_CZ.dic" gives
// "cs_CZ.aff".
Dictionary::Dictionary(const QString& dic) : d(std::make_unique<Impl>(dic.chopped(4) + QStringLiteral(".aff"), dic)) {}

Dictionary::~Dictionary() = default;

bool Dictionary::spell(const QString& word) {
    const auto encoded = d->encoding.encode(word);
    // A word that the dictionary's encoding cannot hold counts as correct.
    return !encoded || d->hunspell.spell(*encoded);
}

QStringList Dictionary::suggest(const QString& word) {
    QStringList result;
    const auto encoded = d->encoding.encode(word);
    if (!encoded) return result;
    for (const std::string& suggestion : d->hunspell.suggest(*encoded)) {
        const QString text = d->encoding.decode(suggestion);
        // Suggestions that fail to decode come back empty and are skipped, as are any that turn
        // out the same after decoding.
        if (!text.isEmpty() && !result.contains(text)) result.append(text);
    }
    return result;
}

}  // namespace spelling
