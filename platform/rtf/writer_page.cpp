// The document's page as document-format words.
#include "platform/rtf/writer.h"

namespace richedit::rtf {

// Each page field goes out unconverted right after its control word, so the values must already be
// in the twips these RTF words expect.
QByteArray pageWords(const PageSettings& page) {
    QByteArray words = "\\paperw" + QByteArray::number(page.paperWidth) + "\\paperh" + QByteArray::number(page.paperHeight) +
                       "\\margl" + QByteArray::number(page.marginLeft) + "\\margr" + QByteArray::number(page.marginRight) +
                       "\\margt" + QByteArray::number(page.marginTop) + "\\margb" + QByteArray::number(page.marginBottom);
    // \landscape takes no parameter and is added only when set; the paper width and height are not
    // swapped for it.
    if (page.landscape) words += "\\landscape";
    return words;
}

}  // namespace richedit::rtf
