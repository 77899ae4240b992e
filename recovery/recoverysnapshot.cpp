/*
 * Turns a snapshot taken from the edited document into the recovery copy's bytes. TakeResources
 * runs against the live document and copies out what the fragments refer to: the style sheet, the
 * default font and the image resources it holds. Encode can then rebuild the text without touching
 * that document. For plain formats Encode joins the fragments' text into UTF-8; for other formats
 * it replays the fragments into a private QTextDocument and writes that as RTF. Both paths end in
 * EncodeRecoveryCopy with the snapshot's other copy fields.
 */
#include "recovery/recoverysnapshot.h"

#include "platform/richtext/stylesheet.h"
#include "platform/rtf/rtf.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>

void TQxRecoverySnapshot::TakeResources(const QTextDocument& document) {
    styleSheet = richedit::StyleSheet::of(document);
    defaultFont = document.defaultFont();
    // Only image formats are looked at. A format with an empty name, or one the document holds no
    // resource for, is skipped, so Encode's document gets only pictures the source document had
    // stored.
    for (const QTextFormat& format : document.allFormats()) {
        if (!format.isImageFormat()) continue;
        const QUrl url(format.toImageFormat().name());
        if (url.isEmpty()) continue;
        const QVariant picture = document.resource(QTextDocument::ImageResource, url);
        if (picture.isValid()) pictures.emplace_back(url, picture);
    }
}

QByteArray TQxRecoverySnapshot::Encode() const {
    TQxRecoveryCopy whole = copy;
    if (copy.format.IsPlain()) {
        QString text;
        for (const richedit::Fragment& fragment : fragments) text += fragment.text();
        QString lines;
        // This reserves room for the text plus one character in sixteen, since each separator
        // grows into the two characters CR LF.
        lines.reserve(text.size() + text.size() / 16);
        for (const QChar c : text) {
            // Object replacement characters have no plain-text form and are dropped. Paragraph and
            // line separators both become CR LF.
            if (c == QChar::ObjectReplacementCharacter) continue;
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) lines += QStringLiteral("\r\n");
            else lines += c;
        }
        whole.content = lines.toUtf8();
    } else {
        // A document of this thread's own, so that the copy is converted without touching the one
        // the user edits.
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        document.setDefaultFont(defaultFont);
        if (styleSheet) richedit::StyleSheet::install(document, styleSheet);
        for (const auto& [url, picture] : pictures) document.addResource(QTextDocument::ImageResource, url, picture);
        QTextCursor cursor(&document);
        bool first = true;
        for (const richedit::Fragment& fragment : fragments) {
            // The first fragment gives the new document's empty first paragraph its format. Each
            // later fragment keeps the format of the paragraph it continues.
            fragment.insertAt(cursor, nullptr,
                              first ? richedit::Fragment::FirstParagraph::TakeFormat
                                    : richedit::Fragment::FirstParagraph::KeepFormat);
            first = false;
        }
        whole.content = richedit::writeRtf(document, 0, -1, richedit::RtfObjects::Include);
    }
    return EncodeRecoveryCopy(whole);
}
