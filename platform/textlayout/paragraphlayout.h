#pragma once
// The engine's document layout: every paragraph is laid out on its own with a QTextLayout, on
// demand and in order from the top, so that opening a document lays out only what is looked at; the
// rest follows in small time slices on the event loop. A query that needs a paragraph further on
// lays out everything up to it first, so its answer is the one a complete layout gives.
//
// Coordinates are layout units (pixels at 96 dpi with design metrics); the text wraps at the
// document's text width unless its default text option says no wrapping.

#include "platform/textlayout/paragraphindex.h"
#include "platform/textlayout/paragraphlines.h"
#include "platform/textlayout/tablerow.h"

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QHash>
#include <QTextBlock>

#include <bitset>
#include <functional>

class QTextLayout;

namespace richedit {

class ParagraphNumbers;
struct LineSetter;

class ParagraphLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit ParagraphLayout(QTextDocument* document);
    ~ParagraphLayout() override;

    // ---- QAbstractTextDocumentLayout ----
    void draw(QPainter* painter, const PaintContext& context) override;
    // Nearest position to `point` (FuzzyHit; below the text: on the last line), or the character
    // boundary under it (ExactHit; -1 when no text is there). Lays out as far as `point`.
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    // Exact once the layout is complete; before that the height of what is not laid out is estimated.
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;  // lays out up to the block

    // Draws only the lines that begin at characters from..to-1 (a table row whole when it begins
    // there): a printed page gets its own lines and nothing of the lines before and after it, not
    // even clipped away. Lays out as far as `to`.
    void drawLines(QPainter* painter, const QPalette& palette, int from, int to) const;

    // ---- progress ----
    bool isComplete() const { return index_.complete(); }
    bool isLaidOutThrough(int paragraph) const { return index_.firstUnlaid() > paragraph; }
    void completeLayout() const;  // everything, now
    void relayout();  // every paragraph again (after a change of width, wrapping or fonts)
    // For a view that shows a part of the document: after a change of width alone the paragraphs
    // keep their measures, scaled to the new width, until they are laid out again, so that what is
    // shown is laid out first, wherever it is, and the rest follows in the background. Off by
    // default: positions are then exact wherever they are asked for.
    void setKeepsEstimates(bool on) { keepsEstimates_ = on; }
    // The paragraph at the top of the view: when paragraphs above it are laid out again at a new
    // width, their change of height is kept as a shift for the view to follow (taken, in layout units).
    void setAnchor(int paragraph) { anchor_ = paragraph; }
    double takeShift();
    bool shiftPending() const { return pendingShift_ != 0; }
    // Whether paragraphs are laid out in the background while the event loop runs (on by default).
    void setBackgroundLayout(bool on);

    // ---- display lines ----
    int lineCount() const;                          // completes the layout
    int lineOfPosition(int position) const;         // lays out up to the position's paragraph
    // The paragraph holding display line `line` (invalid when there is none) and the line's index in
    // it; lays out as far as needed.
    QTextBlock blockOfLine(int line, int& lineInBlock) const;

    // Lays out the paragraphs from `above` layout units above the paragraph to `below` under it, so
    // that distances from it are exact there (after a new width they may be estimated).
    void layOutAround(const QTextBlock& block, qreal above, qreal below) const;
    // The paragraph's lines, placed at its top: everything before it is measured (laid out, or
    // estimated after a relayout that kept estimates).
    ParagraphLines placedLines(const QTextBlock& block) const;
    // The paragraph's lines, laying out that paragraph alone if need be (their position is not
    // meaningful); for questions about its lines only.
    ParagraphLines linesOf(const QTextBlock& block) const;
    // Changes whenever every paragraph has to be laid out again (width, wrapping, fonts).
    int generation() const { return generation_; }
    // True when the paragraph's soft line breaks can only fall inside runs of blanks (U+0020), besides
    // its soft line breaks and a table row's cell marks; false when only laying it out can tell.
    // Decided from the text and the widest character of its fonts.
    bool wrapsOnlyAtBlanks(const QTextBlock& block) const;
    // Whether the changes since the last call moved the paragraphs after them (their height changed);
    // lays out the changed paragraphs. True when that cannot be told.
    bool changesMovedWhatFollows();
    // Where the caret stands before character `position` of the paragraph (relative to it).
    QRectF caretRect(const QTextBlock& block, int position) const;
    // The labels of the numbered paragraphs that meet `clip`, or of one paragraph, with numbers from
    // `numbers`, fonts for `layoutDevice` and automatic colours from `palette`.
    void drawLabels(QPainter* painter, const ParagraphNumbers& numbers, const QRectF& clip,
                    const QPaintDevice* layoutDevice, const QPalette& palette) const;
    void drawLabel(QPainter* painter, const QTextBlock& block, const ParagraphNumbers& numbers,
                   const QPaintDevice* layoutDevice, const QPalette& palette) const;

signals:
    void completed();  // the background layout has laid out the last paragraph

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void keepInStep() const;                             // the index has one entry per paragraph
    void layOut(const QTextBlock& block) const;          // measures one paragraph, keeping the view's shift
    void measure(const QTextBlock& block) const;         // measures one paragraph
    // A long paragraph's lines are held in segments, so that an edit lays out only what it changed.
    void measureSegmented(const QTextBlock& block, const QString& text) const;
    void ensureLines(const QTextBlock& block) const;     // its own layout holds its lines (it is measured)
    ParagraphLines lines(const QTextBlock& block) const; // as they are
    ParagraphIndex::Measure fillLines(const QTextBlock& block, QTextLayout* layout) const;
    QTextOption optionFor(const QTextBlockFormat& format) const;
    LineSetter setterFor(const QTextBlockFormat& format) const;
    // The measure of a paragraph of `lines` lines that advance by `advance` in all (its margins added).
    static ParagraphIndex::Measure measureOf(const QTextBlockFormat& format, qreal advance, int lines, qreal widest);
    // ---- one-line paragraphs (paragraphlayout_oneline.cpp)
    struct OneLineFormat {
        static constexpr char16_t kFirst = 0x20, kCount = 0x160;  // Latin letters of Western and Central Europe
        bool usable = false;
        qreal widest = 0;        // the font's widest character
        qreal lineHeight = -1;   // of a line of this format alone; -1 until a paragraph shows it
        std::bitset<kCount> drawn;  // characters the format's own font draws
        bool draws(QChar c) const { return c.unicode() >= kFirst && c.unicode() < kFirst + kCount && drawn[c.unicode() - kFirst]; }
    };
    OneLineFormat oneLineFormatOf(const QTextCharFormat& format) const;
    // The format of a paragraph that is surely one line of one format its font draws; null otherwise.
    OneLineFormat* oneLineFormat(const QTextBlock& block) const;
    qreal textWidth() const;  // the width lines wrap at
    // ---- table rows (paragraphlayout_table.cpp)
    TableRow rowOf(const QTextBlock& block) const;       // its cells at the text width
    void layOutRow(const QTextBlock& block) const;
    qreal rowHeight(const QTextBlock& block) const;      // of a laid-out row
    int hitTestRow(const QTextBlock& block, const QTextLayout* layout, QPointF point,
                   Qt::HitTestAccuracy accuracy) const;  // point relative to the layout
    QRectF rowCaretRect(const QTextBlock& block, const QTextLine& line, int position) const;  // relative
    void drawRowBorders(QPainter* painter, const QTextBlock& block, const QTextLayout* layout) const;
    // Lays paragraphs out in order from the first that is not, until `enough` (asked before each).
    void layOutUntil(const std::function<bool()>& enough) const;
    // The same, from the first paragraph that has no measure at all, laying out only those.
    void measureUntil(const std::function<bool()>& enough) const;
    void ensureThrough(int paragraph) const;             // paragraphs 0..paragraph laid out
    void ensurePlaceable(const QTextBlock& block) const; // everything before it measured, it laid out
    void ensureUntilY(double y) const;                   // measured down past y, or complete
    void place(const QTextBlock& block) const;           // sets the layout's position from the index
    bool runSlice(int budgetMs);                         // background step; true when complete
    void scheduleBackground();
    double estimatedRemainingHeight() const;
    qreal widestCharacterOf(const QTextCharFormat& format) const;
    qreal widestCharacter(const QTextBlock& block) const;
    qreal widestCharacterAnywhere() const;  // over every character format of the document

    mutable ParagraphIndex index_;
    QBasicTimer background_;
    bool backgroundEnabled_ = true;
    int generation_ = 0;
    mutable QSizeF reportedSize_;
    bool keepsEstimates_ = false;
    qreal laidWidth_ = -1;        // the width of the last relayout
    int anchor_ = 0;
    mutable double pendingShift_ = 0;
    mutable QHash<int, qreal> widestByFormat_;  // by character format index; cleared on relayout
    mutable QHash<int, OneLineFormat> oneLineFormats_;  // the same
    mutable qreal widestAnywhere_ = -1;         // -1: to be found again (after any change)
    // The changes not yet asked about: how many, and of the last one its paragraphs and their height
    // before it (-1: not known).
    int pendingChanges_ = 0;
    int changedFirst_ = 0;
    int changedCount_ = 0;
    double heightBefore_ = -1;
};

}  // namespace richedit
