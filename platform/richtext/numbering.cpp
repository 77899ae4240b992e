/*
 * Turns paragraph numbering fields into numbers and label text, and paints the labels.
 * listParagraphOf reads a block format into a ListParagraph, and a ListCounter fed those in
 * document order gives each paragraph its number. numberingLabel turns number, kind and style into
 * text. ParagraphNumbers caches one number per block and keeps a copy of the counter every
 * kCheckpointEvery blocks, so an edit recounts only from the checkpoint before it.
 * drawParagraphLabel reads that cache, so the cache must be updated for the document first.
 */
#include "platform/richtext/numbering.h"

#include "platform/richtext/records.h"
#include "platform/richtext/textformat.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace richedit {

namespace {

// Bijective base 26 from letter `a`: one is subtracted before each digit is taken, so 1 gives a,
// 26 gives z, and 27 gives aa (27 becomes 26, digit a; then 1 becomes 0, digit a). Numbers below 1
// are shown as 1.
QString letters(int n, char16_t a) {
    QString s;
    if (n < 1) n = 1;
    while (n > 0) {
        --n;
        s.prepend(QChar(char16_t(a + n % 26)));
        n /= 26;
    }
    return s;
}

QString roman(int n, bool upper) {
    // Numbers outside 1..3999 are shown in decimal.
    if (n < 1 || n > 3999) return QString::number(n);
    static const struct { int value; const char* text; } table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString s;
    // Greedy, largest value first, with the subtractive pairs in the table, so 14 becomes x and
    // then iv.
    for (const auto& entry : table)
        while (n >= entry.value) {
            s += QLatin1String(entry.text);
            n -= entry.value;
        }
    return upper ? s.toUpper() : s;
}

}  // namespace

bool ListParagraph::restarts() const { return style & PFNS_NEWNUMBER; }

ListParagraph listParagraphOf(const QTextBlockFormat& f) {
    ListParagraph p;
    p.numbering = std::uint16_t(f.intProperty(PropNumbering));
    p.style = std::uint16_t(f.intProperty(PropNumberingStyle));
    // An absent start property counts as 1, while a stored 0 stays 0.
    p.start = f.hasProperty(PropNumberingStart) ? std::uint16_t(f.intProperty(PropNumberingStart)) : 1;
    p.startIndent = f.intProperty(PropStartIndent);
    return p;
}

int ListCounter::continuing(const ListParagraph& p) const {
    if (p.numbering == PFN_NONE) return 0;
    // Walks from the innermost open list outward and skips deeper lists. The first list at the
    // same indent decides, and it continues only when its kind matches. Meeting a shallower list
    // first means no list is open at this indent.
    for (auto it = open_.rbegin(); it != open_.rend() && it->indent >= p.startIndent; ++it)
        if (it->indent == p.startIndent) return it->numbering == p.numbering ? it->number + 1 : 0;
    return 0;
}

int ListCounter::next(const ListParagraph& p) {
    // This paragraph ends every list nested deeper than itself, and the one at its own indent
    // unless it continues it.
    const int continued = continuing(p);
    while (!open_.empty() && open_.back().indent >= p.startIndent) open_.pop_back();
    // Lists are popped before this test, so a paragraph without numbering still closes the lists
    // at its indent and deeper.
    if (p.numbering == PFN_NONE) return 0;
    // Example: items at indent 0 numbered 1 and 2, then a nested item at 360 (stack 0:2, 360:1),
    // then an item at 0. continuing skips the 360 entry and gives 3, and the nested list is
    // popped, so its next item starts again.
    const int number = (continued > 0 && !p.restarts()) ? continued : int(p.start);
    open_.push_back(Open{p.startIndent, p.numbering, number});
    // Bullets are pushed with a number like any list, so following bullets continue it, but they
    // show no number.
    return p.numbering == PFN_BULLET ? 0 : number;
}

QChar bulletCharacter(std::uint16_t start) {
    if (start < 0x20) return QChar(0x2022);
    switch (start) {
    // Symbol and Wingdings bullets as word processors write them (the font's code in the private area).
    case 0xF0B7: case 0x00B7: return QChar(0x2022);  // Symbol bullet
    case 0xF0A7: return QChar(0x25AA);                // Wingdings small square
    case 0xF06F: return QChar(0x25E6);                // Courier New 'o' as a hollow bullet
    case 0xF0D8: return QChar(0x27A2);                // Wingdings arrowhead
    case 0xF0FC: return QChar(0x2713);                // Wingdings tick
    case 0xF076: return QChar(0x2756);                // Wingdings diamond
    default: break;
    }
    const QChar c(start);
    // Unmapped values that would not show as a glyph (surrogate halves, controls, the rest of that
    // private-use block) fall back to U+2022.
    if (c.isSurrogate() || c.category() == QChar::Other_Control || (start >= 0xF000 && start <= 0xF0FF))
        return QChar(0x2022);
    return c;
}

QString numberingLabel(std::uint16_t numbering, std::uint16_t style, int n, std::uint16_t start) {
    QString core;
    switch (numbering) {
    case PFN_NONE: return {};
    case PFN_BULLET: return QString(bulletCharacter(start));
    case PFN_LCLETTER: core = letters(n, u'a'); break;
    case PFN_UCLETTER: core = letters(n, u'A'); break;
    case PFN_LCROMAN: core = roman(n, false); break;
    case PFN_UCROMAN: core = roman(n, true); break;
    // PFN_ARABIC and any unknown kind are shown in decimal.
    default: core = QString::number(n); break;
    }
    // Only the punctuation nibble counts here, so PFNS_NEWNUMBER is ignored. PFNS_PAREN and
    // unknown values give a closing parenthesis. Example: PFN_UCROMAN, 4 and PFNS_PERIOD give IV.
    switch (style & 0x0F00) {
    case PFNS_PARENS: return u'(' + core + u')';
    case PFNS_PERIOD: return core + u'.';
    case PFNS_PLAIN: return core;
    default: return core + u')';
    }
}

QTextBlockFormat continuingFormat(const QTextBlockFormat& format) {
    QTextBlockFormat next = format;
    const int style = format.intProperty(PropNumberingStyle);
    if (style & PFNS_NEWNUMBER) next.setProperty(PropNumberingStyle, style & ~int(PFNS_NEWNUMBER));
    if (format.hasProperty(QTextFormat::PageBreakPolicy)) next.clearProperty(QTextFormat::PageBreakPolicy);
    return next;
}

// Recounts every block before this one on each call, so the cost grows with its position;
// ParagraphNumbers caches the same counting.
int paragraphNumber(const QTextBlock& block) {
    if (!block.isValid()) return 0;
    ListCounter counter;
    for (QTextBlock b = block.document()->begin(); b.isValid() && b != block; b = b.next())
        counter.next(listParagraphOf(b.blockFormat()));
    return counter.next(listParagraphOf(block.blockFormat()));
}

void ParagraphNumbers::update(const QTextDocument& document, int revision, int changedFrom, int through) {
    if (document_ != &document) {
        document_ = &document;
        numbers_.clear();
        checkpoints_.clear();
        counter_ = ListCounter{};
    } else if (revision_ != revision && !numbers_.empty()) {
        // Counting starts again at the checkpoint before the first changed paragraph.
        const QTextBlock changed = document.findBlock(std::max(changedFrom, 0));
        // A change position past the last block resumes counting at the last block.
        const int first = changed.isValid() ? changed.blockNumber() : document.blockCount() - 1;
        // Clamped to the checkpoints taken. Example: a first changed paragraph 600 gives
        // checkpoint 2, so numbers from paragraph 512 on are dropped and counting resumes with the
        // counter saved before 512.
        const std::size_t checkpoint = std::min(std::size_t(std::max(first, 0) / kCheckpointEvery), checkpoints_.size());
        // With fewer numbers counted than that, there is nothing to drop. Otherwise paragraph
        // checkpoint * kCheckpointEvery was counted, so its checkpoint exists.
        if (checkpoint * kCheckpointEvery < numbers_.size()) {
            counter_ = checkpoints_[checkpoint];
            checkpoints_.resize(checkpoint);
            numbers_.resize(checkpoint * kCheckpointEvery);
        }
    }
    // With the same document and revision nothing is recounted; the call only extends the counted
    // range.
    revision_ = revision;
    const int last = through < 0 ? document.blockCount() - 1 : std::min(through, document.blockCount() - 1);
    int index = int(numbers_.size());
    for (QTextBlock b = document.findBlockByNumber(index); b.isValid() && index <= last; b = b.next(), ++index) {
        // Saved before the paragraph is counted, which is the state a reset restores.
        if (index % kCheckpointEvery == 0) checkpoints_.push_back(counter_);
        numbers_.push_back(counter_.next(listParagraphOf(b.blockFormat())));
    }
}

int ParagraphNumbers::at(const QTextBlock& block) const {
    const int i = block.blockNumber();
    // Blocks beyond the counted range read as 0, like unnumbered ones.
    return (i >= 0 && i < int(numbers_.size())) ? numbers_[std::size_t(i)] : 0;
}

void drawParagraphLabel(QPainter& painter, const QTextBlock& block, const ParagraphNumbers& numbers,
                        const QPaintDevice* layoutDevice, const QPalette& palette, QPointF firstBaseline) {
    const ListParagraph p = listParagraphOf(block.blockFormat());
    if (p.numbering == PFN_NONE) return;
    const QString label = numberingLabel(p.numbering, p.style, numbers.at(block), p.start);

    // An empty paragraph has no fragment, so its block character format supplies the font and
    // colour.
    QTextCharFormat cf = block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
    QFont font = cf.font().resolve(block.document()->defaultFont());
    font.setUnderline(false);
    font.setStrikeOut(false);
    // Laid out like the text, on the layout's device: a font handed to the painter would be sized
    // for the painter's device instead (a printer's 600 dpi, under a scale that already enlarges).
    QTextLayout labelLayout(label, font, const_cast<QPaintDevice*>(layoutDevice));
    labelLayout.setCacheEnabled(true);
    labelLayout.beginLayout();
    QTextLine labelLine = labelLayout.createLine();
    // Setting the column count to the label's length keeps it on one line without a width to wrap
    // at.
    if (labelLine.isValid()) labelLine.setNumColumns(int(label.size()));
    labelLayout.endLayout();
    if (!labelLine.isValid()) return;
    const QBrush fg = cf.foreground();
    painter.save();
    painter.setPen(fg.style() != Qt::NoBrush ? fg.color() : palette.color(QPalette::Text));
    // The start indent is converted from twips. The label is raised by its ascent so that its
    // baseline falls on the first line's baseline.
    const qreal x = firstBaseline.x() + p.startIndent / kTwipsPerLayoutPixel;
    labelLayout.draw(&painter, QPointF(x, firstBaseline.y() - labelLine.ascent()));
    painter.restore();
}

}  // namespace richedit
