/*
 * Maps a control word's name to its Kw enumerator, or to Unknown when the name is not in the
 * keyword list.
 */
#include "platform/rtf/keywords.h"

#include <unordered_map>

namespace richedit::rtf {

Kw keyword(std::string_view name) {
    // Built once on first call; its keys view the stringized literals, so they stay valid for the
    // whole program.
    static const std::unordered_map<std::string_view, Kw> table = {
#define QX_RTF_ENTRY(name) {#name, Kw::name},
#define QX_RTF_ENTRY_NAMED(id, word) {#word, Kw::id},
        QX_RTF_KEYWORDS(QX_RTF_ENTRY, QX_RTF_ENTRY_NAMED)
#undef QX_RTF_ENTRY
#undef QX_RTF_ENTRY_NAMED
    };
    const auto it = table.find(name);
    return it == table.end() ? Kw::Unknown : it->second;
}

}  // namespace richedit::rtf
