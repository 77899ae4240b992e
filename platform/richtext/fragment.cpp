/*
 * Copies a character range of a QTextDocument into runs of text and paragraph breaks, each run
 * with its formats, and replays the copy. insertAt rebuilds the text at a cursor, while
 * reapplyFormats restores only the formats over text that is already there. capture keeps the
 * first paragraph's block and block character formats apart, because no break run precedes that
 * paragraph. adoptPictureResources copies image resources so that pictures keep their data in
 * another document.
 */
#include "platform/richtext/fragment.h"

#include "platform/richtext/textformat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace richedit {

Fragment Fragment::capture(const QTextDocument& document, int from, int to, Content content) {
    Fragment f;
    f.content_ = content;
    // end leaves out the document's final paragraph separator; a reversed range clamps to empty,
    // so from 8 and to 5 give length 0.
    const int end = document.characterCount() - 1;
    from = std::clamp(from, 0, end);
    to = std::clamp(to, from, end);
    f.length_ = to - from;
    QTextBlock block = document.findBlock(from);
    f.firstBlock_ = block.blockFormat();
    f.firstBlockChar_ = block.charFormat();
    // The test is <= to so that a block starting exactly at to is also visited, and the break just
    // before it, which lies inside the range, is recorded.
    for (; block.isValid() && block.position() <= to; block = block.next()) {
        const int blockStart = block.position();
        if (blockStart > from) {
            Run br;
            br.kind = Run::Kind::Break;
            // The break is the character before its block, so a block starting at 12 with from 5
            // gives offset 6.
            br.offset = blockStart - 1 - from;
            br.block = block.blockFormat();
            br.format = block.charFormat();
            f.runs_.push_back(std::move(br));
        }
        // Paragraph-only copies keep just the break runs and the first paragraph's formats; an
        // empty range has no text to take.
        if (content == Content::ParagraphFormatsOnly || from == to) continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.position() >= to) break;  // in order: none further on is in the range
            const int a = std::max(from, frag.position());
            const int b = std::min(to, frag.position() + frag.length());
            if (a >= b) continue;
            Run run;
            run.offset = a - from;
            run.text = frag.text().mid(a - frag.position(), b - a);
            run.format = frag.charFormat();
            // Neighbouring pieces with equal formats merge into one run; a break run sits between
            // blocks, so text never merges across paragraphs.
            if (!f.runs_.empty() && f.runs_.back().kind == Run::Kind::Text && f.runs_.back().format == run.format)
                f.runs_.back().text += run.text;
            else
                f.runs_.push_back(std::move(run));
        }
    }
    return f;
}

bool Fragment::spansParagraphs() const {
    return std::any_of(runs_.begin(), runs_.end(), [](const Run& r) { return r.kind == Run::Kind::Break; });
}

QString Fragment::text() const {
    QString out;
    for (const Run& run : runs_) out += run.kind == Run::Kind::Break ? QString(QChar::ParagraphSeparator) : run.text;
    return out;
}

void Fragment::insertAt(QTextCursor& cursor, const QTextDocument* source, FirstParagraph first) const {
    Q_ASSERT(content_ == Content::Everything);
    const int start = cursor.position();
    for (const Run& run : runs_) {
        // insertBlock inserts the break and gives the new paragraph the captured formats; the
        // paragraph the cursor started in keeps its own formats unless TakeFormat is passed.
        if (run.kind == Run::Kind::Break) cursor.insertBlock(run.block, run.format);
        else cursor.insertText(run.text, run.format);
    }
    // A fresh cursor at the starting position lands in the first inserted paragraph, which
    // receives the captured first-paragraph formats.
    if (first == FirstParagraph::TakeFormat) {
        QTextCursor c(cursor.document());
        c.setPosition(start);
        c.setBlockFormat(firstBlock_);
        c.setBlockCharFormat(firstBlockChar_);
    }
    // Resources are copied only when the pictures come from another document, and resources the
    // target already has are kept.
    if (source && source != cursor.document()) adoptPictureResources(*source, *cursor.document());
}

void Fragment::reapplyFormats(QTextDocument& document, int position) const {
    QTextCursor c(&document);
    c.setPosition(position);
    c.setBlockFormat(firstBlock_);
    c.setBlockCharFormat(firstBlockChar_);
    for (const Run& run : runs_) {
        const int pos = position + run.offset;
        if (run.kind == Run::Kind::Break) {
            // pos is the break character, so pos + 1 lies in the following paragraph, whose
            // formats the break carries.
            c.setPosition(pos + 1);
            c.setBlockFormat(run.block);
            c.setBlockCharFormat(run.format);
        } else {
            c.setPosition(pos);
            // The whole text run is selected and given its format, and setCharFormat replaces the
            // selection's format instead of merging into it.
            c.setPosition(pos + int(run.text.size()), QTextCursor::KeepAnchor);
            c.setCharFormat(run.format);
        }
    }
}

void adoptPictureResources(const QTextDocument& source, QTextDocument& target) {
    for (const QTextFormat& format : source.allFormats()) {
        if (!format.isImageFormat()) continue;
        const QString name = format.toImageFormat().name();
        // An image without a name has no resource to look up.
        if (name.isEmpty()) continue;
        const QUrl url(name);
        const QVariant image = source.resource(QTextDocument::ImageResource, url);
        if (image.isValid() && !target.resource(QTextDocument::ImageResource, url).isValid())
            target.addResource(QTextDocument::ImageResource, url, image);
    }
}

}  // namespace richedit
