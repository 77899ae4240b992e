// The document's page: paper size, orientation and margins.
#include "platform/rtf/reader.h"

#include <QTextDocument>

namespace richedit::rtf {

bool Reader::pageWord(Kw kw, std::int32_t param) {
    switch (kw) {
    case Kw::paperw: page_.paperWidth = param; break;
    case Kw::paperh: page_.paperHeight = param; break;
    case Kw::margl: page_.marginLeft = param; break;
    case Kw::margr: page_.marginRight = param; break;
    case Kw::margt: page_.marginTop = param; break;
    case Kw::margb: page_.marginBottom = param; break;
    case Kw::landscape: page_.landscape = true; break;
    default: return false;
    }
    pageRead_ = true;
    return true;
}

void Reader::finishPage() {
    // A file without page words leaves the document's page as it is (the defaults for a new one).
    if (pageRead_ && cursor_.document()) setPageSettings(*cursor_.document(), page_);
}

}  // namespace richedit::rtf
