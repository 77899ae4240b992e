/*
 * A rich-edit control built on a QTextDocument inside a scroll area. Engine forwards nearly every
 * call to Private, which owns the document and its paragraph layout, the selection (anchor and
 * caret), the undo history, a pending insertion format and a cached raw text. Each text edit
 * passes through replaceRange, which clamps the range, refuses protected text, records or extends
 * an undo command and then calls contentChanged for repaint and notifications. The raw-text cache
 * is tied to contentRevision: the document's contentsChange signal bumps the revision and patches
 * the cache in place when it was current. Operations that edit or format first check
 * wholeDocument() and do nothing while a background load has not delivered the whole document.
 */
#include "platform/richedit/engine.h"

#include "platform/richedit/engine_backgroundload.h"
#include "platform/richedit/engine_formatrange.h"
#include "platform/richedit/engine_private.h"
#include "platform/richtext/stylesheet.h"
#include "platform/richtext/textformat.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace richedit {

namespace {

// The text limit a new engine starts with, in characters; capacityFor and insertText cut inserted
// text to it.
constexpr int kDefaultTextLimit = 32767;
constexpr int kZeroTextLimit = 65536;  // EM_EXLIMITTEXT 0: the control's 64K default
// 96 dpi in dots per metre (about 3779.5; qRound in the constructor makes it 3780), so layout
// measures as at 96 dpi whatever the screen.
constexpr double kDotsPerMeterAt96Dpi = 96 / 0.0254;

// Underscores and non-spacing marks count as word characters, so a combining accent stays inside
// its word for word selection and word movement.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c.category() == QChar::Mark_NonSpacing; }
// Paragraph and line separators bound every word search below: word movement stops at them and
// wordAt never selects one.
bool isBreakChar(QChar c) { return c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

// Paragraph breaks in inserted text: "\r\n", "\r", "\n" and U+2029 each end one paragraph.
QStringList splitParagraphs(const QString& text) {
    // Always gives at least one part, and one more part than there are breaks: "a\r\nb\rc" gives
    // ["a","b","c"], "x\n" gives ["x",""], and "" gives [""].
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            // A "\r\n" pair is one break: the '\n' is skipped so it does not start a second, empty
            // paragraph.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            parts.append(current);
            current.clear();
        } else if (c == u'\n' || c == QChar::ParagraphSeparator) {
            parts.append(current);
            current.clear();
        } else if (c == u'\v') {
            // A vertical tab becomes a line break inside the paragraph; getTextRange and
            // windowText turn it back into '\v'.
            current += QChar::LineSeparator;
        } else if (c.unicode() < 0x20 && c != u'\t') {
            continue;  // other control characters have no place in the text
        } else {
            current += c;
        }
    }
    // The last part is appended even when empty, so text ending in a break yields an empty final
    // paragraph.
    parts.append(current);
    return parts;
}

// Copies into `into` only what `from`'s dwMask names, leaving everything else as it was, and keeps
// the paired fields consistent: bold with weight, underline flag with underline type, and
// subscript with superscript.
void mergeCharRecord(CHARFORMAT2& into, const CHARFORMAT2& from) {
    const std::uint32_t m = from.dwMask;
    auto effect = [&](std::uint32_t maskBit, std::uint32_t effectBits) {
        // Replaces only the effect bits the mask covers: with bold in `into` and a mask of
        // CFM_ITALIC, bold stays and italic takes `from`'s value.
        if (m & maskBit) into.dwEffects = (into.dwEffects & ~effectBits) | (from.dwEffects & effectBits);
    };
    effect(CFM_BOLD, CFE_BOLD);
    effect(CFM_ITALIC, CFE_ITALIC);
    effect(CFM_UNDERLINE, CFE_UNDERLINE);
    effect(CFM_STRIKEOUT, CFE_STRIKEOUT);
    // Walks all 32 bits; the stored effects whose mask and effect bits coincide are copied bit for
    // bit.
    for (std::uint32_t bit = 1; bit; bit <<= 1)
        if (bit & kStoredCharEffects) effect(bit, bit);  // each such mask bit equals its effect bit
    effect(CFM_LINK, CFE_LINK);
    effect(CFM_SUBSCRIPT, CFE_SUBSCRIPT);
    effect(CFM_SUPERSCRIPT, CFE_SUPERSCRIPT);
    // The colour and back-colour mask bits also carry the automatic-colour effect flags, so giving
    // a colour clears CFE_AUTOCOLOR unless `from` sets it too.
    effect(CFM_COLOR, CFE_AUTOCOLOR);
    effect(CFM_BACKCOLOR, CFE_AUTOBACKCOLOR);
    // Subscript and superscript exclude each other: turning one on clears the other, while turning
    // one off leaves the other alone.
    if ((m & CFM_SUBSCRIPT) && (from.dwEffects & CFE_SUBSCRIPT)) into.dwEffects &= ~CFE_SUPERSCRIPT;
    if ((m & CFM_SUPERSCRIPT) && (from.dwEffects & CFE_SUPERSCRIPT)) into.dwEffects &= ~CFE_SUBSCRIPT;
    if (m & CFM_FACE) {
        into.szFaceName = from.szFaceName;
        into.bPitchAndFamily = from.bPitchAndFamily;
    }
    if (m & CFM_SIZE) into.yHeight = from.yHeight;
    if (m & CFM_COLOR) into.crTextColor = from.crTextColor;
    if (m & CFM_BACKCOLOR) into.crBackColor = from.crBackColor;
    if (m & CFM_CHARSET) into.bCharSet = from.bCharSet;
    if (m & CFM_OFFSET) into.yOffset = from.yOffset;
    if (m & CFM_LCID) into.lcid = from.lcid;
    if (m & CFM_WEIGHT) {
        into.wWeight = from.wWeight;
        // A weight of 600 or more counts as bold: 600 sets CFE_BOLD, 500 clears it, so bold and
        // weight never disagree.
        if (from.wWeight >= 600) into.dwEffects |= CFE_BOLD;
        else into.dwEffects &= ~CFE_BOLD;
    } else if (m & CFM_BOLD) {
        // Only the bold flag given: the weight follows it, 700 for bold and 400 otherwise.
        into.wWeight = (from.dwEffects & CFE_BOLD) ? 700 : 400;
    }
    if (m & CFM_UNDERLINETYPE) {
        into.bUnderlineType = from.bUnderlineType;
        // The low four bits hold the underline style; a style other than none turns the underline
        // effect on, unless the same record also sets the underline flag explicitly.
        if ((from.bUnderlineType & 0x0F) != CFU_UNDERLINENONE && !(m & CFM_UNDERLINE)) into.dwEffects |= CFE_UNDERLINE;
    } else if (m & CFM_UNDERLINE) {
        // Only the underline flag given: the type becomes a plain underline or none to match it.
        into.bUnderlineType = (from.dwEffects & CFE_UNDERLINE) ? CFU_UNDERLINE : CFU_UNDERLINENONE;
    }
}

}  // namespace

// Drops the picture and object properties from a format taken from beside a picture, so text typed
// next to a picture gets the picture's character look without turning into an object.
QTextCharFormat plainTextFormat(QTextCharFormat format) {
    if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject) {
        for (int p : {int(QTextFormat::ObjectType), int(QTextFormat::ImageName), int(QTextFormat::ImageWidth),
                      int(QTextFormat::ImageHeight), int(QTextFormat::ImageQuality), int(PropPictureData),
                      int(PropPictureFormat), int(PropPictureWidthTwips), int(PropPictureHeightTwips)})
            format.clearProperty(p);
        // No explicit "no object" mark: merged into a picture's format later, it would undo the
        // picture's own object type and leave it without room on the line.
        format = QTextCharFormat(format);
    }
    return format;
}

// ---- Private ---------------------------------------------------------------------------------

Engine::Private::Private(Engine* owner) : q(owner), doc(nullptr), layout(nullptr) {
    // A 1x1 image with fixed 96 dpi metrics is the layout's paint device, so line breaks do not
    // depend on the screen the widget is shown on.
    layoutDevice = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    layoutDevice.setDotsPerMeterX(qRound(kDotsPerMeterAt96Dpi));
    layoutDevice.setDotsPerMeterY(qRound(kDotsPerMeterAt96Dpi));
    textLimit = kDefaultTextLimit;

    // Every mask bit is set, so getCharFormat(SCF_DEFAULT) hands back a complete record that
    // mergeCharRecord can later update field by field.
    defaultFormat.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_SUBSCRIPT |
                           CFM_SUPERSCRIPT | CFM_WEIGHT | CFM_UNDERLINETYPE | CFM_BACKCOLOR | CFM_CHARSET |
                           CFM_OFFSET | CFM_FACE | CFM_COLOR | CFM_SIZE | CFM_PROTECTED;
    defaultFormat.dwEffects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
    // yHeight is in twips: 200 / 20 = 10 pt, the same size as the font the constructor gives the
    // document.
    defaultFormat.yHeight = 200;
    defaultFormat.wWeight = 400;
    defaultFormat.bCharSet = DEFAULT_CHARSET;
    setFaceName(defaultFormat, QApplication::font().family());
}

Engine::Private::~Private() = default;

// The document returned by exchangeDocument is dropped here, so the previous document is deleted.
void Engine::Private::adoptDocument(QTextDocument* fresh) { exchangeDocument(fresh); }

// Takes `fresh` over (parented to the widget), carries the current document's font, text option
// and width across, wires its signals, and hands back the previous document detached and
// disconnected, for the caller to keep or delete.
std::unique_ptr<QTextDocument> Engine::Private::exchangeDocument(QTextDocument* fresh) {
    fresh->setParent(q);
    // Qt's own undo is off; all undo goes through `history`, which stores Fragment captures.
    fresh->setUndoRedoEnabled(false);
    // Zero margin keeps document coordinates equal to the format rectangle's.
    fresh->setDocumentMargin(0);
    fresh->setUseDesignMetrics(true);
    if (doc) {
        fresh->setDefaultFont(doc->defaultFont());
        fresh->setDefaultTextOption(doc->defaultTextOption());
        fresh->setTextWidth(doc->textWidth());
    }
    auto* freshLayout = new ParagraphLayout(fresh);
    freshLayout->setPaintDevice(&layoutDevice);
    // A new width (zoom, window size) lays out what is shown first, wherever it is.
    freshLayout->setKeepsEstimates(true);
    fresh->setDocumentLayout(freshLayout);
    // Each content change bumps the revision and lowers numbersChangedFrom to the earliest changed
    // position; the cache is patched only if it matched the document just before this change,
    // otherwise rawText rebuilds it later.
    QObject::connect(fresh, &QTextDocument::contentsChange, q, [this](int from, int removed, int added) {
        const bool cacheWasCurrent = textCacheRevision == contentRevision;
        ++contentRevision;
        numbersChangedFrom = std::min(numbersChangedFrom, from);
        if (cacheWasCurrent) patchTextCache(from, removed, added);
    });
    QObject::connect(freshLayout, &QAbstractTextDocumentLayout::documentSizeChanged, q, [this] { updateScrollBars(); });
    QObject::connect(freshLayout, &ParagraphLayout::completed, q, &Engine::layoutCompleted);
    // The unique_ptr takes ownership of the old document so that it can be handed to the caller or
    // deleted with it.
    std::unique_ptr<QTextDocument> old(doc);
    if (old) {
        QObject::disconnect(old.get(), nullptr, q, nullptr);
        QObject::disconnect(layout, nullptr, q, nullptr);
        // The old layout's background work stops so a document put aside uses no time.
        layout->setBackgroundLayout(false);  // a document put aside is not laid out
        old->setParent(nullptr);
    }
    doc = fresh;
    layout = freshLayout;
    // Positions in the caches, the pending format and the hovered link referred to the old
    // document, so all of them are invalidated.
    ++contentRevision;
    numbersChangedFrom = 0;
    formatCache.reset();
    insertionFormat.reset();
    hoverLink = {-1, -1};
    holdBackgroundUntilPaint();
    return old;
}

// Background layout stays off until releaseBackground runs; backgroundRelease is started for 300
// ms with the widget as its receiver, so an engine that is never painted still gets its layout.
void Engine::Private::holdBackgroundUntilPaint() {
    constexpr int kHiddenEngineWaitMs = 300;
    layout->setBackgroundLayout(false);
    backgroundHeld = true;
    backgroundRelease.start(kHiddenEngineWaitMs, q);
}

void Engine::Private::releaseBackground() {
    // A second release does nothing, so paint and timer can both call it.
    if (!backgroundHeld) return;
    backgroundHeld = false;
    backgroundRelease.stop();
    layout->setBackgroundLayout(true);
}

// Rebuilt lazily, only when the revision has moved; the const_cast lets a const reader refresh a
// cache that does not change what the engine shows.
const QString& Engine::Private::rawText() const {
    auto* self = const_cast<Private*>(this);
    if (textCacheRevision != contentRevision) {
        self->textCache = doc->toRawText();
        // Trims whatever lies past length(); a size of 5 with length() 4 chops 1, and a text no
        // longer than length() loses nothing (the max with 0).
        self->textCache.chop(std::max<qsizetype>(0, self->textCache.size() - length()));
        self->textCacheRevision = contentRevision;
    }
    return textCache;
}

void Engine::Private::patchTextCache(int from, int removed, int added) {
    // Keep the cached text in step with a small edit instead of reading the whole document again.
    const int n = length();
    // Any inconsistent change is skipped; the cache then stays behind the revision and the next
    // rawText reads the whole document again.
    if (from < 0 || removed < 0 || added < 0 || from + removed > textCache.size() || from + added > n) return;
    QString inserted;
    inserted.reserve(added);
    // Rebuilds the inserted span from the blocks it touches, because the signal gives only
    // positions and counts.
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < from + added; block = block.next()) {
        const int start = std::max(from, block.position());
        const int end = std::min(from + added, block.position() + block.length());  // the break included
        // Takes the block's text within the span, without the block's break, which block.text()
        // does not hold.
        inserted += QStringView(block.text()).mid(start - block.position(), std::min(end, block.position() + block.length() - 1) - start);
        // A break goes in only where the span covers a block's end: inserting "x\ny" at 0 yields
        // "x", a separator, then "y".
        if (end == block.position() + block.length() && end <= from + added) inserted += QChar::ParagraphSeparator;
    }
    textCache.replace(from, removed, inserted);
    // Marked current only when the patched size matches length(); otherwise the next read rebuilds
    // it.
    if (textCache.size() == n) textCacheRevision = contentRevision;
}

QTextCharFormat Engine::Private::typingFormat(int position) const {
    // A format set with an empty selection (setCharFormat) applies only while the caret stays
    // where it was set.
    if (insertionFormat && position == selection().cpMin) return *insertionFormat;
    // Plain text has one format for everything, so it is read before position 1, from the first
    // character.
    int at = isPlain() ? (length() > 0 ? 1 : 0) : std::clamp(position, 0, length());
    // At the start of a table cell the text takes the cell's own format, not the previous cell's mark.
    const QTextBlock block = doc->findBlock(at);
    // One character is read from the document: the whole text may not be at hand (after a load).
    if (!isPlain() && at > block.position() && at < block.position() + block.length() - 1 &&
        isTableRow(block.blockFormat()) && doc->characterAt(at - 1) == u'\t')
        ++at;
    // The typed text takes the format of the character before the position, without picture
    // properties and without a link.
    QTextCharFormat f = plainTextFormat(charFormatBefore(*doc, at));
    f.setAnchor(false);
    f.clearProperty(QTextFormat::AnchorHref);
    // Typed text is shown and can be taken back: it is neither hidden nor protected like its neighbour.
    CHARFORMAT2 shown;
    shown.dwMask = CFM_HIDDEN | CFM_PROTECTED;
    applyCharFormat(shown, f);
    return f;
}

// Room left for new text when `replacedLength` characters go: limit 100, length 90, replacing 5
// gives 100 - 85 = 15; it is never negative.
int Engine::Private::capacityFor(int replacedLength) const {
    return std::max(0, textLimit - (length() - replacedLength));
}

// Every edit of the text goes through here; it returns how many characters were inserted, 0 when
// nothing changed or the edit was refused.
int Engine::Private::replaceRange(int from, int to, const std::function<void(QTextCursor&)>& insert, UndoMode undo,
                                  EditOrigin origin, ProtectedText protection) {
    if (!wholeDocument()) return 0;  // an edit waits for a document being read; dropped when it was cancelled
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    // With Refuse, a range touching protected text changes nothing.
    if (protection == ProtectedText::Refuse && changesProtectedText(from, to)) return 0;
    const CHARRANGE before = selection();
    const bool record = undo == UndoMode::Record && history.limit() > 0;
    // Typing with no selection may continue the open typing run at this position, so consecutive
    // keystrokes undo together; nothing is removed then, so nothing is captured.
    UndoCommand* run = (record && origin == EditOrigin::Typing && from == to) ? history.typingRunAt(from) : nullptr;
    // The old content is captured before the edit, as the undo command needs it to restore the
    // range.
    Fragment old = (record && !run) ? Fragment::capture(*doc, from, to) : Fragment{};

    QTextCursor c(doc);
    // One edit block makes the removal and the insertion a single document change.
    c.beginEditBlock();
    // Table cell marks in the range are kept in the document and counted, so the cell structure
    // survives a deletion across cells.
    const int keptMarks = removeKeepingCellMarks(c, from, to);
    insert(c);
    c.endEditBlock();
    // Measured from the cursor after the insert callback, so callers may insert any mix of text
    // and blocks.
    const int inserted = c.position() - from;
    if (keptMarks == to - from && inserted == 0) return 0;  // only cell marks were to go: nothing changed

    const CHARRANGE after{from + inserted, from + inserted};
    if (run) {
        run->newLength += inserted;
        run->selectionAfter = after;
    } else if (record) {
        UndoCommand command;
        command.kind = UndoCommand::Kind::Replace;
        command.origin = origin == EditOrigin::Typing ? UndoCommand::Origin::Typing : UndoCommand::Origin::Other;
        command.pos = from;
        command.oldLength = to - from;
        // The kept cell marks remain within the new range, so undo must take them out along with
        // the inserted text.
        command.newLength = inserted + keptMarks;
        command.stored = std::move(old);
        command.selectionBefore = before;
        command.selectionAfter = after;
        history.push(std::move(command));
    } else if (undo == UndoMode::NotRecorded) {
        history.clear();
    }
    anchor = caret = after.cpMin;
    insertionFormat.reset();
    // the paragraph before a removed break changes too
    const bool selectionWasHere = before.cpMin >= from && before.cpMax <= to;
    // -1 repaints the whole view when the selection lay outside the edited range; otherwise
    // repainting starts one position earlier when text was removed after position 0, e.g.
    // replacing 10..12 starts at 9.
    contentChanged(!selectionWasHere ? -1 : from > 0 && to > from ? from - 1 : from);
    return inserted;
}

int Engine::Private::insertText(int from, int to, const QString& text, UndoMode undo, EditOrigin origin) {
    // Parts are split first so that the limit can count each break as one character.
    QStringList parts = splitParagraphs(text);
    // The text limit cuts what does not fit (a break counts one character).
    int room = capacityFor(std::clamp(to, 0, length()) - std::clamp(from, 0, length()));
    QStringList kept;
    // With room 5 and parts ["abc","defg"]: "abc" leaves 2, the break leaves 1, and only "d" is
    // kept, giving "abc", a break, "d".
    for (qsizetype i = 0; i < parts.size() && room > 0; ++i) {
        if (i > 0) --room;
        if (room < 0) break;
        kept.append(parts[i].left(room));
        room -= int(kept.back().size());
    }
    // Nothing fits and nothing is selected: no edit. With a selection the selected text is still
    // replaced, by what fits.
    if (kept.isEmpty() && from == to) return 0;
    // Read before the edit, from the start of the replaced range, so the replacement looks like
    // the text it follows.
    const QTextCharFormat format = typingFormat(from);
    return replaceRange(
        from, to,
        [&](QTextCursor& c) {
            for (qsizetype i = 0; i < kept.size(); ++i) {
                // New paragraphs continue the current paragraph's format through continuingFormat,
                // and their breaks take the typed text's format.
                if (i > 0) c.insertBlock(continuingFormat(c.blockFormat()), format);
                if (!kept[i].isEmpty()) c.insertText(kept[i], format);
            }
        },
        undo, origin);
}

// Positions are clamped to the text; a real move drops the pending insertion format and closes the
// typing run, so the next keystroke starts a new undo step.
void Engine::Private::setSelection(int newAnchor, int newCaret, bool scroll) {
    newAnchor = std::clamp(newAnchor, 0, length());
    newCaret = std::clamp(newCaret, 0, length());
    if (newAnchor != anchor || newCaret != caret) {
        anchor = newAnchor;
        caret = newCaret;
        insertionFormat.reset();
        history.closeTypingRun();
        caretVisible = true;
        q->viewport()->update();
    }
    if (scroll) ensureVisible(caret);
    // Called even when nothing moved; notifySelection itself reports only a real change.
    notifySelection();
}

void Engine::Private::notifySelection() {
    const CHARRANGE now = selection();
    if (now == lastReportedSelection) return;
    lastReportedSelection = now;
    // The signal goes out only when ENM_SELCHANGE is in the event mask, but the last reported
    // selection is updated regardless.
    if (eventMask & ENM_SELCHANGE) emit q->selectionChanged(now);
}

void Engine::Private::notifyChange() {
    if (eventMask & ENM_CHANGE) emit q->changed();
}

void Engine::Private::contentChanged(int from) {
    modified = true;
    caretVisible = true;
    updateScrollBars();
    // When the layout reports that the change moved the text after it, or the paragraph count
    // changed, everything below the block is repainted; otherwise only the block, with 2 pixels of
    // slack above and below.
    const bool moved = layout->changesMovedWhatFollows();
    if (from < 0) {
        q->viewport()->update();
    } else {
        const QRectF block = doc->documentLayout()->blockBoundingRect(doc->findBlock(std::clamp(from, 0, length())));
        const QPointF top = toView(QPointF(0, block.top()));
        const QPointF bottom = toView(QPointF(0, block.bottom()));
        const int viewWidth = q->viewport()->width();
        if (moved || doc->blockCount() != lastBlockCount)
            q->viewport()->update(QRect(0, int(top.y()) - 2, viewWidth, q->viewport()->height()));
        else
            q->viewport()->update(QRect(0, int(top.y()) - 2, viewWidth, int(bottom.y() - top.y()) + 4));
    }
    lastBlockCount = doc->blockCount();
    notifyChange();
    notifySelection();
}

void Engine::Private::recordFormatChange(int from, int to, Fragment before, const CHARRANGE& selectionBefore) {
    // With an undo limit of 0 nothing is kept.
    if (history.limit() > 0) {
        UndoCommand command;
        command.kind = UndoCommand::Kind::Format;
        command.pos = from;
        command.oldLength = command.newLength = to - from;
        command.stored = std::move(before);
        command.selectionBefore = selectionBefore;
        command.selectionAfter = selection();
        history.push(std::move(command));
    }
}

// The history restores the document and reports the selection to restore; the caret goes to its
// end, cpMax.
void Engine::Private::undoRedo(bool undoing) {
    CHARRANGE sel;
    if (!(undoing ? history.undo(*doc, sel) : history.redo(*doc, sel))) return;
    anchor = sel.cpMin;
    caret = sel.cpMax;
    insertionFormat.reset();
    contentChanged();
    ensureVisible(caret);
}

// "foo bar" at 5 gives {4,7}; at 3 (the space after "foo") the word before is taken, {0,3}; a lone
// space or punctuation mark gives one character; at a break the range is empty.
CHARRANGE Engine::Private::wordAt(int position) const {
    const QString& text = rawText();
    const int n = int(text.size());
    position = std::clamp(position, 0, n);
    int start = position;
    int end = position;
    if (position < n && isWordChar(text[position])) {
        while (start > 0 && isWordChar(text[start - 1])) --start;
        while (end < n && isWordChar(text[end])) ++end;
    } else if (position > 0 && isWordChar(text[position - 1])) {
        while (start > 0 && isWordChar(text[start - 1])) --start;
    } else if (position < n && !isBreakChar(text[position])) {
        end = position + 1;  // a lone punctuation character or space
    }
    return {start, end};
}

// Skips the rest of a word, or one punctuation mark, then the spaces after it, stopping at breaks:
// in "foo  bar" from 0 it gives 5; on a break it gives the position after it.
int Engine::Private::nextWordStart(int position) const {
    const QString& text = rawText();
    const int n = int(text.size());
    if (position >= n) return n;
    if (isBreakChar(text[position])) return position + 1;
    if (isWordChar(text[position])) {
        while (position < n && isWordChar(text[position])) ++position;
    } else if (!text[position].isSpace()) {
        ++position;
    }
    while (position < n && text[position].isSpace() && !isBreakChar(text[position])) ++position;
    return position;
}

// In "foo  bar" from 8 it gives 5, and from 5 it skips the spaces back to "foo" and gives 0; a
// break just before the position stops it there, and one met while skipping spaces ends the search
// just after it.
int Engine::Private::previousWordStart(int position) const {
    const QString& text = rawText();
    if (position <= 0) return 0;
    --position;
    if (isBreakChar(text[position])) return position;
    while (position > 0 && text[position].isSpace() && !isBreakChar(text[position])) --position;
    if (isBreakChar(text[position])) return position + 1;
    if (isWordChar(text[position])) {
        while (position > 0 && isWordChar(text[position - 1])) --position;
    }
    return position;
}

// ---- Engine: text and selection -------------------------------------------------------------

Engine::Engine(QWidget* parent) : QAbstractScrollArea(parent), d(std::make_unique<Private>(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Word wrap is on by default, so no horizontal scroll bar; setWordWrap switches it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->adoptDocument(new QTextDocument);
    // A 10 pt font, the same size as defaultFormat's yHeight of 200 twips.
    d->doc->setDefaultFont(QFont(faceName(d->defaultFormat), 10));
    d->updateLayoutWidth();
}

Engine::~Engine() { d->backgroundLoad.reset(); }  // the worker stops before the document goes

CHARRANGE Engine::exGetSel() const { return d->selection(); }

// {0,-1} selects everything; a negative start collapses the selection to its end; an end past the
// text or negative means the end: with 10 characters, {3,20} selects 3..10 with the caret at 10.
void Engine::exSetSel(CHARRANGE range) {
    const int n = d->length();
    int from = range.cpMin;
    int to = range.cpMax;
    if (from == 0 && to == -1) {
        d->setSelection(0, n);
        return;
    }
    if (from < 0) {  // a negative start: no selection, the caret at the end of the selection
        d->setSelection(d->selection().cpMax, d->selection().cpMax);
        return;
    }
    if (to < 0 || to > n) to = n;
    from = std::min(from, n);
    // the caret goes to cpMax, so that a backward range keeps its active end
    d->setSelection(from, to);
}

void Engine::setSel(int start, int end) { exSetSel({start, end}); }

void Engine::scrollCaret() { d->ensureVisible(d->caret); }

// Each separator becomes one character ('\r' or '\v'), so the result is as long as the range.
QString Engine::getTextRange(int cpMin, int cpMax) const {
    const QString& text = d->rawText();
    const int n = int(text.size());
    if (cpMax < 0 || cpMax > n) cpMax = n;
    cpMin = std::clamp(cpMin, 0, n);
    if (cpMax <= cpMin) return {};
    QString out = text.mid(cpMin, cpMax - cpMin);
    for (QChar& c : out) {
        if (c == QChar::ParagraphSeparator) c = u'\r';
        else if (c == QChar::LineSeparator) c = u'\v';
    }
    return out;
}

void Engine::replaceSel(const QString& text, bool canUndo) {
    const CHARRANGE sel = d->selection();
    d->insertText(sel.cpMin, sel.cpMax, text, canUndo ? UndoMode::Record : UndoMode::NotRecorded, EditOrigin::Other);
    // Closed so that later typing does not merge into this replacement's undo step.
    d->history.closeTypingRun();
    d->ensureVisible(d->caret);
}

// With CrLf each paragraph break counts two: "ab", break, "cd" is 5 characters, 6 as "ab\r\ncd".
int Engine::getTextLength(TextLengthMode mode) const {
    d->wholeDocument();
    const int n = d->length();
    return mode == TextLengthMode::CrLf ? n + d->doc->blockCount() - 1 : n;
}

// Paragraph breaks become "\r\n"; the reserve allows for the extra character per break.
QString Engine::windowText() const {
    d->wholeDocument();
    QString out;
    const QString& text = d->rawText();
    out.reserve(text.size() + d->doc->blockCount());
    for (QChar c : text) {
        if (c == QChar::ParagraphSeparator) out += QStringLiteral("\r\n");
        else if (c == QChar::LineSeparator) out += u'\v';
        else out += c;
    }
    return out;
}

// Replaces everything, protected text included, without undo (the history is cleared), and leaves
// the engine unmodified with the caret at 0.
void Engine::setWindowText(const QString& text) {
    if (d->backgroundLoad) cancelLoad();  // everything is replaced anyway
    d->insertionFormat.reset();
    // The format at 0 is read before the text is replaced, so the new text keeps the old start's
    // look.
    const QTextCharFormat format = d->typingFormat(0);
    const QStringList parts = splitParagraphs(text);
    d->replaceRange(
        0, d->length(),
        [&](QTextCursor& c) {
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i > 0) c.insertBlock(c.blockFormat(), format);
                if (!parts[i].isEmpty()) c.insertText(parts[i], format);
            }
        },
        UndoMode::NotRecorded, EditOrigin::Other, ProtectedText::Replace);
    d->anchor = d->caret = 0;
    d->modified = false;
    d->notifySelection();
}

// Combines SEL_ flags: "a" plus one object gives SEL_TEXT | SEL_OBJECT; two objects with no text
// give SEL_OBJECT | SEL_MULTIOBJECT.
int Engine::selectionType() const {
    const CHARRANGE sel = d->selection();
    if (sel.cpMin == sel.cpMax) return SEL_EMPTY;
    const QString& text = d->rawText();
    int objects = 0;
    for (int i = sel.cpMin; i < sel.cpMax; ++i)
        if (text[i] == QChar::ObjectReplacementCharacter) ++objects;
    const int chars = sel.cpMax - sel.cpMin - objects;
    int type = 0;
    if (chars > 0) type |= SEL_TEXT;
    if (chars > 1) type |= SEL_MULTICHAR;
    if (objects == 1) type |= SEL_OBJECT;
    if (objects > 1) type |= SEL_OBJECT | SEL_MULTIOBJECT;
    return type;
}

void Engine::clearAll() {
    if (d->backgroundLoad) cancelLoad();
    d->doc->clear();
    StyleSheet::drop(*d->doc);
    richedit::setPageSettings(*d->doc, PageSettings{});  // a new document has the default page
    d->history.clear();
    d->insertionFormat.reset();
    d->anchor = d->caret = 0;
    d->contentChanged();
    // Cleared after contentChanged, which sets the flag.
    d->modified = false;
}

// ---- modified flag, undo --------------------------------------------------------------------

bool Engine::getModify() const { return d->modified; }
void Engine::setModify(bool modified) { d->modified = modified; }
bool Engine::undo() {
    if (!d->history.canUndo()) return false;
    d->undoRedo(true);
    return true;
}
bool Engine::redo() {
    if (!d->history.canRedo()) return false;
    d->undoRedo(false);
    return true;
}
bool Engine::canUndo() const { return d->history.canUndo(); }
void Engine::beginUndoStep() { d->history.beginStep(); }
void Engine::endUndoStep() { d->history.endStep(); }
bool Engine::canRedo() const { return d->history.canRedo(); }

// Negative limits count as 0; a limit above 1 switches the text mode to multi-level undo; the
// result is the limit the history reports.
int Engine::setUndoLimit(int limit) {
    d->requestedUndoLimit = std::max(0, limit);
    d->history.setLimit(d->requestedUndoLimit);
    if (limit > 1) d->textMode = (d->textMode & ~TM_SINGLELEVELUNDO) | TM_MULTILEVELUNDO;
    return d->history.limit();
}
int Engine::undoLimit() const { return d->history.limit(); }

// ---- notifications --------------------------------------------------------------------------

std::uint32_t Engine::eventMask() const { return d->eventMask; }
// The current selection counts as already reported, so no selection notification follows for it.
std::uint32_t Engine::setEventMask(std::uint32_t mask) {
    const std::uint32_t previous = d->eventMask;
    d->eventMask = mask;
    d->lastReportedSelection = d->selection();
    return previous;
}

// ---- modes and options ----------------------------------------------------------------------

bool Engine::setTextMode(std::uint32_t mode) {
    // The mode changes only on an empty, fully loaded document; otherwise false and nothing
    // changes.
    if (!d->wholeDocument()) return false;
    if (d->length() > 0) return false;
    std::uint32_t next = d->textMode;
    if (mode & TM_PLAINTEXT) next = (next & ~TM_RICHTEXT) | TM_PLAINTEXT;
    else if (mode & TM_RICHTEXT) next = (next & ~TM_PLAINTEXT) | TM_RICHTEXT;
    if (mode & TM_SINGLELEVELUNDO) {
        next = (next & ~TM_MULTILEVELUNDO) | TM_SINGLELEVELUNDO;
        // Single-level undo keeps at most one step; multi-level brings back the limit last asked
        // for with setUndoLimit.
        d->history.setLimit(std::min(d->history.limit(), 1));
    } else if (mode & TM_MULTILEVELUNDO) {
        next = (next & ~TM_SINGLELEVELUNDO) | TM_MULTILEVELUNDO;
        d->history.setLimit(d->requestedUndoLimit);
    }
    // Switching between plain and rich text drops the style sheet, the pending format and the
    // history.
    if ((next & TM_PLAINTEXT) != (d->textMode & TM_PLAINTEXT)) {
        // A change of mode starts from an empty document with the default format.
        d->doc->clear();
        StyleSheet::drop(*d->doc);
        d->insertionFormat.reset();
        d->history.clear();
    }
    d->textMode = next;
    viewport()->update();
    return true;
}

std::uint32_t Engine::textMode() const { return d->textMode; }

void Engine::setBackgroundColor(const QColor& color) {
    d->background = color;
    viewport()->update();
}

// Zero or a negative limit means 65536 characters.
void Engine::exLimitText(int limit) { d->textLimit = limit <= 0 ? kZeroTextLimit : limit; }
int Engine::textLimit() const { return d->textLimit; }

std::uint32_t Engine::getOptions() const { return d->options; }
void Engine::setOptions(std::uint32_t options) {
    d->options = options;
    d->updateLayoutWidth();
    viewport()->update();
}

void Engine::setAutoUrlDetect(bool on) {
    d->autoUrl = on;
    d->hoverLink = {-1, -1};
    viewport()->update();
}
bool Engine::autoUrlDetect() const { return d->autoUrl; }

void Engine::setWordWrap(bool on) {
    if (d->wordWrap == on) return;
    d->wordWrap = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    d->updateLayoutWidth();
}
bool Engine::wordWrap() const { return d->wordWrap; }

void Engine::setHideSelection(bool hide) {
    d->hideSelection = hide;
    viewport()->update();
}

// 0/0 turns zoom off; otherwise both parts must be positive and the ratio within 1/64..64: 1/65 is
// refused, 64/1 accepted.
bool Engine::setZoom(int numerator, int denominator) {
    if (numerator == 0 && denominator == 0) {
        d->zoomNum = d->zoomDen = 0;
    } else {
        if (numerator <= 0 || denominator <= 0) return false;
        const double ratio = double(numerator) / denominator;
        if (ratio < 1.0 / 64 || ratio > 64) return false;
        d->zoomNum = numerator;
        d->zoomDen = denominator;
    }
    d->updateLayoutWidth();
    d->ensureVisible(d->caret);
    viewport()->update();
    return true;
}

void Engine::getZoom(int& numerator, int& denominator) const {
    numerator = d->zoomNum;
    denominator = d->zoomDen;
}

void Engine::setRect(const QRect& rect) {
    d->formatRect = rect.normalized();
    d->updateLayoutWidth();
    viewport()->update();
}

QRect Engine::getRect() const { return d->effectiveFormatRect(); }

// ---- formats --------------------------------------------------------------------------------

CHARFORMAT2 Engine::getCharFormat(std::uint32_t scope) const {
    // The default format is returned as stored, whatever the selection.
    if (scope == SCF_DEFAULT) return d->defaultFormat;
    CHARRANGE sel = d->selection();
    // Plain text has one format, read from the first character.
    if (d->isPlain() && d->length() > 0) sel = {0, 1};
    if (sel.cpMin == sel.cpMax) return charFormatFrom(d->typingFormat(sel.cpMin), d->defaultFormat);

    bool first = true;
    CHARFORMAT2 acc;
    for (QTextBlock block = d->doc->findBlock(sel.cpMin); block.isValid() && block.position() < sel.cpMax;
         block = block.next()) {
        // Every fragment overlapping the selection is intersected into the result, so only
        // properties shared by all of them remain.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.position() + frag.length() <= sel.cpMin || frag.position() >= sel.cpMax) continue;
            const CHARFORMAT2 cf = charFormatFrom(frag.charFormat(), d->defaultFormat);
            if (first) {
                acc = cf;
                first = false;
            } else {
                intersectCharFormat(acc, cf);
            }
        }
    }
    // A selection of paragraph breaks only reports the paragraph's own format.
    return first ? charFormatFrom(d->typingFormat(sel.cpMin), d->defaultFormat) : acc;
}

// Returns false while the document is still loading, except for the default format.
bool Engine::setCharFormat(std::uint32_t scope, const CHARFORMAT2& format) {
    if (scope != SCF_DEFAULT && !d->wholeDocument()) return false;
    // In rich text the default format only changes the document's default font; nothing is
    // recorded for undo.
    if (scope == SCF_DEFAULT && !d->isPlain()) {
        mergeCharRecord(d->defaultFormat, format);
        QFont font(faceName(d->defaultFormat));
        // Twips to points: 240 gives 12 pt; the height is at least 1.
        font.setPointSizeF(std::max(1, d->defaultFormat.yHeight) / 20.0);
        // A weight of 0 means normal (400); any other is clamped to Qt's 1..1000.
        font.setWeight(QFont::Weight(std::clamp<int>(d->defaultFormat.wWeight ? d->defaultFormat.wWeight : 400, 1, 1000)));
        font.setItalic(d->defaultFormat.dwEffects & CFE_ITALIC);
        // Text without its own values draws with the document's font: underline and strikeout too.
        font.setUnderline((d->defaultFormat.dwEffects & CFE_UNDERLINE) && (d->defaultFormat.bUnderlineType & 0x0F));
        font.setStrikeOut(d->defaultFormat.dwEffects & CFE_STRIKEOUT);
        font.setStyleStrategy(d->doc->defaultFont().styleStrategy());  // the language options' font merging
        // The same font again (the widget hands its font over whenever it is polished) changes nothing
        // and lays nothing out again.
        if (font != d->doc->defaultFont()) {
            d->doc->setDefaultFont(font);
            d->layout->relayout();
            d->updateScrollBars();
        }
        viewport()->update();  // also for a new back colour
        return true;
    }
    CHARRANGE range = d->selection();
    // Plain text changes the whole text and the default format together.
    if (d->isPlain() || scope & SCF_ALL) {
        range = {0, d->length()};
        if (d->isPlain()) mergeCharRecord(d->defaultFormat, format);
    } else if ((scope & SCF_WORD) && range.cpMin == range.cpMax) {
        // SCF_WORD with an empty selection formats the word at the caret.
        range = d->wordAt(range.cpMin);
    }
    // The format is kept as the pending insertion format so the next typed text takes it; with an
    // empty range nothing else changes.
    if (range.cpMin == range.cpMax || d->isPlain() || (scope & SCF_ALL)) {
        QTextCharFormat f = d->typingFormat(d->selection().cpMin);
        applyCharFormat(format, f);
        d->insertionFormat = f;
        if (range.cpMin == range.cpMax) return true;
    }

    const CHARRANGE selectionBefore = d->selection();
    Fragment before = Fragment::capture(*d->doc, range.cpMin, range.cpMax);
    struct Piece {
        int from, to;
        QTextCharFormat format;
    };
    // The new formats are collected first and applied afterwards, because setting a format while
    // iterating would split and merge the fragments under the iterator.
    std::vector<Piece> pieces;
    std::vector<QTextBlock> emptyBlocks;
    // `<=` also visits a paragraph starting at cpMax, so an empty paragraph at the range's end is
    // included.
    for (QTextBlock block = d->doc->findBlock(range.cpMin); block.isValid() && block.position() <= range.cpMax;
         block = block.next()) {
        // An empty paragraph has no fragments; its block character format is set instead, which
        // text typed there picks up.
        if (block.length() == 1) emptyBlocks.push_back(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int a = std::max(range.cpMin, frag.position());
            const int b = std::min(range.cpMax, frag.position() + frag.length());
            if (a >= b) continue;
            QTextCharFormat f = frag.charFormat();
            applyCharFormat(format, f);
            pieces.push_back({a, b, f});
        }
    }
    QTextCursor c(d->doc);
    c.beginEditBlock();
    for (const Piece& piece : pieces) {
        c.setPosition(piece.from);
        c.setPosition(piece.to, QTextCursor::KeepAnchor);
        c.setCharFormat(piece.format);
    }
    for (const QTextBlock& block : emptyBlocks) {
        QTextCharFormat f = block.charFormat();
        applyCharFormat(format, f);
        c.setPosition(block.position());
        c.setBlockCharFormat(f);
    }
    c.endEditBlock();
    // Recorded after the change, so the command stores the selection as it is now as its selection
    // after.
    d->recordFormatChange(range.cpMin, range.cpMax, std::move(before), selectionBefore);
    d->contentChanged();
    return true;
}

PARAFORMAT2 Engine::getParaFormat() const {
    CHARRANGE sel = d->selection();
    if (d->isPlain()) sel = {0, 0};
    // The paragraph starting at cpMax is left out: with a selection {0,5} and the second paragraph
    // starting at 5, only the first is read.
    const int last = sel.cpMax > sel.cpMin ? sel.cpMax - 1 : sel.cpMax;
    QTextBlock block = d->doc->findBlock(sel.cpMin);
    PARAFORMAT2 acc = paraFormatFrom(block.blockFormat());
    // Each further paragraph is intersected in, so only values shared by all of them remain.
    for (block = block.next(); block.isValid() && block.position() <= last; block = block.next())
        intersectParaFormat(acc, paraFormatFrom(block.blockFormat()));
    return acc;
}

bool Engine::setParaFormat(const PARAFORMAT2& format) {
    if (!d->wholeDocument()) return false;
    CHARRANGE sel = d->selection();
    if (d->isPlain()) sel = {0, d->length()};
    // As in getParaFormat, a selection ending at a paragraph's start leaves that paragraph alone.
    const int last = sel.cpMax > sel.cpMin ? sel.cpMax - 1 : sel.cpMax;
    const QTextBlock firstBlock = d->doc->findBlock(sel.cpMin);
    const QTextBlock lastBlock = d->doc->findBlock(std::max(sel.cpMin, last));
    const int from = firstBlock.position();
    // The range ends before the last paragraph's break, and only paragraph formats are captured
    // for undo.
    const int to = lastBlock.position() + lastBlock.length() - 1;
    const CHARRANGE selectionBefore = d->selection();
    Fragment before = Fragment::capture(*d->doc, from, to, Fragment::Content::ParagraphFormatsOnly);
    QTextCursor c(d->doc);
    c.beginEditBlock();
    for (QTextBlock block = firstBlock; block.isValid() && block.position() <= lastBlock.position(); block = block.next()) {
        QTextBlockFormat f = block.blockFormat();
        applyParaFormat(format, f);
        c.setPosition(block.position());
        c.setBlockFormat(f);
    }
    c.endEditBlock();
    d->recordFormatChange(from, to, std::move(before), selectionBefore);
    d->contentChanged();
    return true;
}

void Engine::setTypographyOptions(std::uint32_t options) { d->typography = options; }
std::uint32_t Engine::typographyOptions() const { return d->typography; }

const QTextDocument* Engine::document() const { return d->doc; }

}  // namespace richedit
