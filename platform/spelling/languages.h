#pragma once
// Windows language identifiers and the names of the dictionaries that serve them.

#include <QString>

namespace spelling {

// The locale name of a language identifier ("cs_CZ" for 1029); empty for one we do not know.
QString localeNameOf(int lcid);

}  // namespace spelling
