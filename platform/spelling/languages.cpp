/*
 * Maps a Windows language identifier to the locale name of the dictionary files that serve it, by
 * a linear search of a fixed table; an identifier not in the table gives an empty name.
 */
#include "platform/spelling/languages.h"

#include <utility>

namespace spelling {

QString localeNameOf(int lcid) {
    // The languages Debian ships Hunspell dictionaries for and office programs write into RTF.
    static constexpr std::pair<int, const char*> kNames[] = {
        {1026, "bg_BG"}, {1027, "ca_ES"}, {1029, "cs_CZ"}, {1030, "da_DK"}, {1031, "de_DE"}, {1032, "el_GR"},
        {1033, "en_US"}, {1034, "es_ES"}, {1035, "fi_FI"}, {1036, "fr_FR"}, {1038, "hu_HU"}, {1040, "it_IT"},
        {1043, "nl_NL"}, {1044, "nb_NO"}, {1045, "pl_PL"}, {1046, "pt_BR"}, {1048, "ro_RO"}, {1049, "ru_RU"},
        {1050, "hr_HR"}, {1051, "sk_SK"}, {1053, "sv_SE"}, {1055, "tr_TR"}, {1058, "uk_UA"}, {1060, "sl_SI"},
        {1061, "et_EE"}, {1062, "lv_LV"}, {1063, "lt_LT"}, {2055, "de_CH"}, {2057, "en_GB"}, {2070, "pt_PT"},
        {3079, "de_AT"}, {3081, "en_AU"}, {3082, "es_ES"}, {4105, "en_CA"}, {2068, "nn_NO"}, {1069, "eu_ES"},
    };
    // 1034 and 3082 both give "es_ES", so both languages share one dictionary path.
    for (const auto& [id, name] : kNames)
        if (id == lcid) return QString::fromLatin1(name);
    return {};
}

}  // namespace spelling
