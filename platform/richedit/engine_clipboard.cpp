// Clipboard and pictures: rich text travels as RTF, with plain text beside it, and a lone picture
// also as a PNG image (a metafile also as itself and as a bitmap of its displayed size).
#include "platform/richedit/engine_private.h"
#include "platform/picture/metafile.h"
#include "platform/picture/picture.h"
#include "platform/rtf/rtf.h"
#include "platform/richtext/stylesheet.h"
#include "platform/richtext/textformat.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

namespace richedit {

// Any format other than "emf", unknown ones included, maps to the WMF type.
QString metafileMimeType(const QString& format) {
    return format == QLatin1String("emf") ? QStringLiteral("image/x-emf") : QStringLiteral("image/x-wmf");
}

namespace {

// RTF is offered under both of these names, and it is read back from whichever is present,
// text/rtf first.
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");
const QString kWmfMime = metafileMimeType(QStringLiteral("wmf"));
const QString kEmfMime = metafileMimeType(QStringLiteral("emf"));

// The image is encoded into a buffer in memory, and the bytes come back with no check on whether
// saving succeeded.
QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture's image through the bounded platform decoders; metafiles and unknown data give a
// null image, which the engine shows as an empty frame of the picture's size.
QImage decodePicture(const Picture& picture) { return platform::decodePicture(picture.data, picture.format); }

// What other programs can paste of a picture: a metafile is rendered at its displayed size.
QImage clipboardImage(const Picture& picture) {
    const std::optional<platform::MetafilePicture> metafile = platform::replayMetafile(picture.data, picture.format);
    if (!metafile) return decodePicture(picture);
    // Twips become pixels at the layout's 96 dpi: a picture 2880 by 1440 twips renders at 192 by
    // 96 pixels.
    const QSize pixels(qRound(picture.widthTwips / kTwipsPerLayoutPixel), qRound(picture.heightTwips / kTwipsPerLayoutPixel));
    return platform::renderMetafile(*metafile, pixels);
}

}  // namespace

// The caller gets a new QMimeData. Plain text is always set, with carriage returns turned into
// newlines and object characters dropped; only rich mode adds RTF and pictures.
QMimeData* Engine::Private::mimeFor(int from, int to) const {
    auto* mime = new QMimeData;
    QString text = q->getTextRange(from, to);
    text.replace(u'\r', u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    mime->setText(text);
    if (!isPlain()) {
        const QByteArray rtf = writeRtf(*doc, from, to, RtfObjects::Include);
        // An empty RTF result is left out, so the paste side never sees an empty RTF format.
        if (!rtf.isEmpty()) {
            mime->setData(kRtfMime, rtf);
            mime->setData(kRtfMimeAlt, rtf);
        }
        Picture picture;
        // Only a selection of exactly one character that holds an object counts as a lone picture.
        if (to - from == 1 && q->getObject(from, picture)) {
            if (picture.format == QLatin1String("wmf") || picture.format == QLatin1String("emf"))
                mime->setData(picture.format == QLatin1String("wmf") ? kWmfMime : kEmfMime, picture.data);
            // The same image goes both into the generic image slot and as explicit PNG bytes.
            const QImage image = clipboardImage(picture);
            if (!image.isNull()) {
                mime->setImageData(image);
                mime->setData(QStringLiteral("image/png"), pngBytes(image));
            }
        }
    }
    return mime;
}

// The formats are tried in a fixed order: RTF, then a metafile, then an image, then plain text. A
// format that fails to parse or to fit falls through to the next, and false means nothing was
// inserted.
bool Engine::Private::insertMime(const QMimeData* mime, UndoMode undo) {
    if (!mime) return false;
    const CHARRANGE sel = selection();
    if (changesProtectedText(sel.cpMin, sel.cpMax)) return false;  // a drop is refused, not taken
    if (!isPlain()) {
        const QString rtfType = mime->hasFormat(kRtfMime) ? kRtfMime : mime->hasFormat(kRtfMimeAlt) ? kRtfMimeAlt : QString();
        if (!rtfType.isEmpty()) {
            QTextDocument scratch;
            scratch.setDefaultFont(doc->defaultFont());
            QTextCursor sc(&scratch);
            // The scratch document gets the engine's default font, so that text with no font of
            // its own matches the surrounding text.
            if (readRtf(mime->data(rtfType), sc).ok) {
                mergeStyleSheet(*doc, scratch);
                // characterCount() includes the document's closing paragraph mark, and the minus
                // one leaves it out of the capture.
                const Fragment pasted = Fragment::capture(scratch, 0, scratch.characterCount() - 1);
                // The capacity is asked with the length of the selection being replaced; a
                // fragment too long for it drops down to the later branches.
                if (pasted.length() <= capacityFor(sel.cpMax - sel.cpMin)) {
                    // The pasted first paragraph takes over the target paragraph's format only
                    // when the paste lands at a paragraph's start and spans several paragraphs.
                    const bool atParagraphStart = doc->findBlock(sel.cpMin).position() == sel.cpMin;
                    const auto first = atParagraphStart && pasted.spansParagraphs() ? Fragment::FirstParagraph::TakeFormat
                                                                                    : Fragment::FirstParagraph::KeepFormat;
                    replaceRange(sel.cpMin, sel.cpMax, [&](QTextCursor& c) { pasted.insertAt(c, &scratch, first); }, undo,
                                 EditOrigin::Other);
                    history.closeTypingRun();
                    return true;
                }
            }
        }
        // A metafile stays a metafile; the bitmap beside it is for programs that cannot take one.
        const QString metafileType = mime->hasFormat(kEmfMime) ? kEmfMime : mime->hasFormat(kWmfMime) ? kWmfMime : QString();
        // Data that also carries text goes to the text branch instead, and the position must
        // accept an object.
        if (!metafileType.isEmpty() && !mime->hasText() && acceptsObjectAt(sel.cpMin)) {
            if (const std::optional<platform::StoredMetafile> metafile = platform::metafileForStorage(mime->data(metafileType))) {
                q->insertPicture(Picture{metafile->data, metafile->format, metafile->twips.width(), metafile->twips.height()});
                return true;
            }
        }
        if (mime->hasImage() && !mime->hasText() && acceptsObjectAt(sel.cpMin)) {
            const QImage image = qvariant_cast<QImage>(mime->imageData());
            if (!image.isNull()) {
                Picture picture;
                // PNG bytes supplied by the source are stored as they are; otherwise the decoded
                // image is encoded again.
                picture.data = mime->hasFormat(QStringLiteral("image/png")) ? mime->data(QStringLiteral("image/png")) : pngBytes(image);
                picture.format = QStringLiteral("png");
                q->insertPicture(picture);
                return true;
            }
        }
    }
    // In plain mode this branch is the only one reached.
    if (mime->hasText()) {
        insertText(sel.cpMin, sel.cpMax, mime->text(), undo, EditOrigin::Other);
        history.closeTypingRun();
        return true;
    }
    return false;
}

void Engine::copy() {
    const CHARRANGE sel = d->selection();
    // An empty selection leaves the clipboard as it was.
    if (sel.cpMin == sel.cpMax) return;
    QGuiApplication::clipboard()->setMimeData(d->mimeFor(sel.cpMin, sel.cpMax));
}

void Engine::cut() {
    const CHARRANGE sel = d->selection();
    // Nothing is copied when the selection touches protected text, so the clipboard is only
    // replaced when the delete can also happen.
    if (sel.cpMin == sel.cpMax || d->changesProtectedText(sel.cpMin, sel.cpMax)) return;
    copy();
    clear();
}

void Engine::paste() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!d->acceptsData(mime)) return;
    d->insertMime(mime, UndoMode::Record);
    d->ensureVisible(d->caret);
}

namespace {

// The windowing system's primary selection, where it has one.
class SystemPrimarySelection final : public Engine::PrimarySelection {
public:
    // Where the windowing system has no selection clipboard, the text is dropped.
    void offer(const QString& text) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection()) clipboard->setText(text, QClipboard::Selection);
    }
    const QMimeData* contents() const override {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard->supportsSelection() ? clipboard->mimeData(QClipboard::Selection) : nullptr;
    }
};

// This is a single instance, created on first use and shared by every engine that has no selection
// of its own set.
Engine::PrimarySelection& systemPrimarySelection() {
    static SystemPrimarySelection selection;
    return selection;
}

}  // namespace

void Engine::setPrimarySelection(PrimarySelection* selection) { d->primarySelection = selection; }

void Engine::offerSelectionAsPrimary() const { d->publishPrimary(); }

Engine::PrimarySelection& Engine::Private::primary() const {
    return primarySelection ? *primarySelection : systemPrimarySelection();
}

// An empty selection offers nothing, so whatever was published before stays available.
void Engine::Private::publishPrimary() const {
    const CHARRANGE sel = selection();
    if (sel.cpMin == sel.cpMax) return;
    // Plain text, as other X programs offer and expect it, and cheap for long selections.
    QString text = q->getTextRange(sel.cpMin, sel.cpMax);
    text.replace(u'\r', u'\n').remove(QChar::ObjectReplacementCharacter);
    primary().offer(text);
}

void Engine::Private::pastePrimary(QPointF viewPoint) {
    const QMimeData* mime = primary().contents();
    if (!mime || !acceptsData(mime)) return;
    // The caret is first moved to the clicked point, which collapses any selection, so the text is
    // inserted there and replaces nothing.
    const int position = hitTest(toLayout(viewPoint));
    setSelection(position, position);
    insertMime(mime, UndoMode::Record);
    ensureVisible(caret);
}

void Engine::clear() {
    const CHARRANGE sel = d->selection();
    if (sel.cpMin == sel.cpMax) return;
    d->replaceRange(sel.cpMin, sel.cpMax, [](QTextCursor&) {}, UndoMode::Record, EditOrigin::Other);
    d->history.closeTypingRun();
}

// This checks only the formats that insertMime understands; it does not check protection,
// acceptsData or capacity, so a true result can still paste nothing.
bool Engine::canPaste() const {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return false;
    if (d->isPlain()) return mime->hasText();
    return mime->hasText() || mime->hasImage() || mime->hasFormat(kRtfMime) || mime->hasFormat(kRtfMimeAlt) ||
           mime->hasFormat(kWmfMime) || mime->hasFormat(kEmfMime);
}

void Engine::insertPicture(const Picture& source) {
    if (d->isPlain()) return;
    const CHARRANGE sel = d->selection();
    if (d->capacityFor(sel.cpMax - sel.cpMin) < 1 || !d->acceptsObjectAt(sel.cpMin)) return;
    Picture picture = source;
    const QImage image = decodePicture(picture);
    // With no declared size, a 200 by 100 pixel image becomes 3000 by 1500 twips, and an
    // undecodable one becomes 1440 twips on each side.
    if (picture.widthTwips <= 0 || picture.heightTwips <= 0) {
        // Undeclared size: the image's own pixels at 96 dpi.
        picture.widthTwips = image.isNull() ? 1440 : int(image.width() * kTwipsPerLayoutPixel);
        picture.heightTwips = image.isNull() ? 1440 : int(image.height() * kTwipsPerLayoutPixel);
    }
    const QTextCharFormat around = d->typingFormat(sel.cpMin);
    d->replaceRange(
        sel.cpMin, sel.cpMax,
        [&](QTextCursor& c) {
            // The cursor takes the typing format at the start, so the picture carries the
            // surrounding character format.
            c.setCharFormat(around);
            richedit::insertPicture(c, picture, image);
        },
        UndoMode::Record, EditOrigin::Other);
    d->history.closeTypingRun();
}

}  // namespace richedit
