// Paragraphs of one line and one format measured without shaping them: a list, a table of data or
// an export is mostly such paragraphs, and shaping each is what a long document's layout costs.
// Such a line's height depends on its format alone as long as the format's own font draws every
// character; it is learnt from the first paragraph of that format laid out in full.
#include "platform/textlayout/paragraphlayout.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextDocument>

namespace richedit {

namespace {
constexpr int kOneLineUpTo = 400;  // characters; longer paragraphs rarely fit on one line
}  // namespace

ParagraphLayout::OneLineFormat ParagraphLayout::oneLineFormatOf(const QTextCharFormat& format) const {
    OneLineFormat one;
    if (format.hasProperty(QTextFormat::FontLetterSpacing) || format.hasProperty(QTextFormat::FontWordSpacing) ||
        format.isImageFormat())
        return one;
    const QFont font = format.font().resolve(document()->defaultFont());
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return one;
    for (char16_t c = OneLineFormat::kFirst; c < OneLineFormat::kFirst + OneLineFormat::kCount; ++c)
        one.drawn[c - OneLineFormat::kFirst] = raw.supportsCharacter(QChar(c));
    one.widest = QFontMetricsF(font, paintDevice()).maxWidth();
    one.usable = one.widest > 0;
    return one;
}

ParagraphLayout::OneLineFormat* ParagraphLayout::oneLineFormat(const QTextBlock& block) const {
    if (document()->defaultTextOption().wrapMode() == QTextOption::NoWrap) return nullptr;  // its width counts
    const int length = block.length() - 1;
    if (length <= 0 || length > kOneLineUpTo) return nullptr;
    auto it = block.begin();
    if (it.atEnd()) return nullptr;
    const QTextFragment fragment = it.fragment();
    if (!(++it).atEnd()) return nullptr;  // more than one format
    const int index = fragment.charFormatIndex();
    auto found = oneLineFormats_.find(index);
    if (found == oneLineFormats_.end()) found = oneLineFormats_.insert(index, oneLineFormatOf(fragment.charFormat()));
    OneLineFormat& one = found.value();
    if (!one.usable) return nullptr;
    const QString text = fragment.text();
    for (QChar c : text)
        if (!one.draws(c)) return nullptr;
    // Far from the line's end even if every character were the widest.
    const QTextBlockFormat format = block.blockFormat();
    const qreal lineWidth = textWidth() - format.leftMargin() - format.rightMargin() - format.textIndent();
    if (length * one.widest * 1.1 + 4 >= lineWidth) return nullptr;
    return &one;
}

}  // namespace richedit
