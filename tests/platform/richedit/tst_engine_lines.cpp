// Display lines, zoom and the formatting rectangle: the line queries agree with each other and with
// the layout under word wrap, after a rectangle change and under zoom.
#include "tests/platform/richedit/engine_fixture.h"
#include "tests/support/testregistry.h"

#include <QTest>

using namespace richedit;
using namespace enginetest;

// Most slots give makeEngine a width and height, so line counts can be compared across widths.
class EngineLinesTest : public QObject {
    Q_OBJECT
private slots:
    void emptyDocumentHasOneLine();
    void linesAreConsistent_data();
    void linesAreConsistent();
    void wrapFollowsFormattingRectangle();
    void wordWrapOff();
    void hiddenEngineWrapsAtItsOwnWidth();
    void zoomGetSet_data();
    void zoomGetSet();
    void zoomRewrapsAndScalesText();
    void linesFollowUndoOfParagraphFormat();
    void positionsRoundTrip();
    void selectionStripSelectsLines();
    void doubleClickSelectsWord();

private:
    static QString paragraphText(int words);
};

// Builds `words` words joined by single blanks, with no trailing blank. Every third word, starting
// with the first, is the long one: 4 words give "žluťoučký kůň kůň žluťoučký".
QString EngineLinesTest::paragraphText(int words) {
    QStringList list;
    for (int i = 0; i < words; ++i) list << (i % 3 == 0 ? QStringLiteral("žluťoučký") : QStringLiteral("kůň"));
    return list.join(u' ');
}

void EngineLinesTest::emptyDocumentHasOneLine() {
    auto e = makeEngine();
    QCOMPARE(e->getLineCount(), 1);
    QCOMPARE(e->lineIndex(0), 0);
    QCOMPARE(e->lineIndex(1), -1);
    QCOMPARE(e->lineLength(0), 0);
    QCOMPARE(e->getLine(0, 100), QString());
    e->replaceSel(QStringLiteral("word\r"), true);
    QCOMPARE(e->getLineCount(), 2);  // the empty line after a final break counts here
    QCOMPARE(e->getLine(0, 100), QStringLiteral("word\r"));
    QCOMPARE(e->getLine(1, 100), QString());
}

void EngineLinesTest::linesAreConsistent_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("narrow") << 150;
    QTest::newRow("wide") << 600;
}

void EngineLinesTest::linesAreConsistent() {
    QFETCH(int, width);
    auto e = makeEngine(width, 300);
    // The two paragraph marks in a row put an empty paragraph between the first and second runs of
    // words.
    const QString content = paragraphText(60) + u'\r' + u'\r' + paragraphText(7) + u'\r' + paragraphText(30);
    e->replaceSel(content, true);
    const int count = e->getLineCount();
    QVERIFY(count > 4);
    // Walking the lines rebuilds the text: each line starts where the previous one ended.
    QString rebuilt;
    int expectedStart = 0;
    for (int line = 0; line < count; ++line) {
        const int start = e->lineIndex(line);
        QCOMPARE(start, expectedStart);
        QCOMPARE(e->exLineFromChar(start), line);
        const QString lineText = e->getLine(line, 100000);
        // lineLength takes a character position, not a line number.
        const int length = e->lineLength(start);
        QCOMPARE(lineText.left(length), e->getTextRange(start, start + length));
        const bool endsParagraph = lineText.endsWith(u'\r');
        // getLine returns one extra character, the paragraph mark, on a line that ends a
        // paragraph. On every other line it matches lineLength exactly.
        QCOMPARE(lineText.size(), length + (endsParagraph ? 1 : 0));
        if (length > 0) QCOMPARE(e->exLineFromChar(start + length - 1), line);
        rebuilt += lineText;
        // The next line starts after everything getLine returned, mark included, so the lines tile
        // the text with no gap or overlap.
        expectedStart = start + int(lineText.size());
    }
    QCOMPARE(rebuilt, content);
    QCOMPARE(e->lineIndex(count), -1);
    // The position after the last character belongs to the last line, not to a line beyond it.
    QCOMPARE(e->exLineFromChar(e->getTextLength()), count - 1);
    // maxChars cuts the line
    QCOMPARE(e->getLine(0, 3), content.left(3));
}

void EngineLinesTest::wrapFollowsFormattingRectangle() {
    auto e = makeEngine(600, 300);
    e->replaceSel(paragraphText(40), true);
    const int wide = e->getLineCount();
    // The rectangle is 150 pixels wide starting at x 10, against the widget's 600.
    e->setRect(QRect(10, 5, 150, 200));
    QCOMPARE(e->getRect(), QRect(10, 5, 150, 200));
    const int narrow = e->getLineCount();
    // Cutting the width from 600 to 150 must give more than twice as many lines, and the message
    // prints both counts.
    QVERIFY2(narrow > wide * 2, qPrintable(QStringLiteral("%1 vs %2").arg(narrow).arg(wide)));
    // the widget's width does not matter while the rectangle is set
    e->resize(900, 300);
    QCOMPARE(e->getLineCount(), narrow);
    // every line fits inside the rectangle
    for (int line = 0; line < narrow; ++line) {
        const int start = e->lineIndex(line);
        const int end = start + e->lineLength(start);
        QVERIFY(e->posFromChar(start).x() >= 10);
        // A line's end may sit one pixel past the rectangle's right edge at 10 + 150.
        QVERIFY(e->posFromChar(end).x() <= 10 + 150 + 1);
    }
    // An empty rectangle drops the override, so wrapping follows the widget, now 900 wide, and
    // gives fewer lines.
    e->setRect(QRect());
    QCOMPARE(e->getLineCount() < narrow, true);
}

void EngineLinesTest::wordWrapOff() {
    auto e = makeEngine(200, 200);
    e->replaceSel(paragraphText(40), true);
    QVERIFY(e->getLineCount() > 1);
    e->setWordWrap(false);
    // With wrapping off, the single paragraph is one line however long it is.
    QCOMPARE(e->getLineCount(), 1);
    e->setWordWrap(true);
    QVERIFY(e->getLineCount() > 1);
}

void EngineLinesTest::hiddenEngineWrapsAtItsOwnWidth() {
    // This engine is built directly rather than by makeEngine, and show is never called on it. It
    // must still wrap at the width set by resize.
    Engine hidden;
    hidden.resize(300, 200);
    hidden.replaceSel(paragraphText(40), true);
    auto shown = makeEngine(300, 200);
    shown->replaceSel(paragraphText(40), true);
    // The two layouts may differ by at most one line.
    QVERIFY(std::abs(hidden.getLineCount() - shown->getLineCount()) <= 1);
    hidden.resize(900, 200);
    QVERIFY(hidden.getLineCount() < shown->getLineCount());
}

void EngineLinesTest::zoomGetSet_data() {
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("readNum");
    QTest::addColumn<int>("readDen");
    QTest::newRow("quarter") << 25 << 100 << true << 25 << 100;
    QTest::newRow("double") << 200 << 100 << true << 200 << 100;
    // 0/0 turns zoom off and is accepted.
    QTest::newRow("off") << 0 << 0 << true << 0 << 0;
    // Refused rows must read back 0/0: the new engine starts with no zoom, and a refused call
    // leaves it that way.
    QTest::newRow("negative") << -1 << 100 << false << 0 << 0;
    QTest::newRow("zero denominator") << 5 << 0 << false << 0 << 0;
    // 1/65 and 65/1 lie outside the ratios setZoom accepts.
    QTest::newRow("too small") << 1 << 65 << false << 0 << 0;
    QTest::newRow("too large") << 65 << 1 << false << 0 << 0;
}

void EngineLinesTest::zoomGetSet() {
    QFETCH(int, num);
    QFETCH(int, den);
    QFETCH(bool, accepted);
    QFETCH(int, readNum);
    QFETCH(int, readDen);
    auto e = makeEngine();
    QCOMPARE(e->setZoom(num, den), accepted);
    // Both are preset to -1, so matching values prove that getZoom wrote them.
    int n = -1;
    int d = -1;
    e->getZoom(n, d);
    QCOMPARE(n, readNum);
    QCOMPARE(d, readDen);
}

void EngineLinesTest::zoomRewrapsAndScalesText() {
    auto e = makeEngine(400, 300);
    e->replaceSel(paragraphText(50), true);
    const int normal = e->getLineCount();
    // Position 4 falls after the first four letters of "žluťoučký". Its distance from character 0
    // is the width that zoom should scale.
    const QPoint end100 = e->posFromChar(4);
    e->setZoom(2, 1);
    const int doubled = e->getLineCount();
    // At 2:1 the text is twice as wide, so more than 1.5 times as many lines are needed.
    QVERIFY2(doubled > normal * 3 / 2, qPrintable(QStringLiteral("%1 vs %2").arg(doubled).arg(normal)));
    const QPoint end200 = e->posFromChar(4);
    const QPoint origin = e->posFromChar(0);
    // The offset of character 4 from character 0 must double, within 2 pixels.
    QVERIFY(std::abs((end200.x() - origin.x()) - 2 * (end100.x() - origin.x())) <= 2);
    e->setZoom(1, 4);
    QVERIFY(e->getLineCount() < normal);
    // Turning zoom off restores the line count of the unzoomed layout.
    e->setZoom(0, 0);
    QCOMPARE(e->getLineCount(), normal);
}

void EngineLinesTest::linesFollowUndoOfParagraphFormat() {
    auto e = makeEngine(300, 300);
    e->replaceSel(paragraphText(20) + u'\r' + paragraphText(20), true);
    const int before = e->getLineCount();
    // With the caret at 0, only the first paragraph is indented.
    e->setSel(0, 0);
    PARAFORMAT2 indent = paraFormat(PFM_STARTINDENT | PFM_RIGHTINDENT);
    indent.dxStartIndent = 1440;
    indent.dxRightIndent = 720;
    e->setParaFormat(indent);
    const int indented = e->getLineCount();
    QVERIFY(indented > before);
    // 1440 twips is one inch, which is 96 pixels at 96 dpi, so the first character moves at least
    // that far right.
    QVERIFY(e->posFromChar(0).x() >= 96);
    QVERIFY(e->undo());
    QCOMPARE(e->getLineCount(), before);
    // After undo, the text starts near the left edge again.
    QVERIFY(e->posFromChar(0).x() < 20);
    QVERIFY(e->redo());
    QCOMPARE(e->getLineCount(), indented);
}

void EngineLinesTest::positionsRoundTrip() {
    auto e = makeEngine(300, 300);
    e->replaceSel(paragraphText(30) + u'\r' + paragraphText(5), true);
    for (int cp : {0, 5, 17, 40, e->getTextLength()}) {
        const QPoint p = e->posFromChar(cp);
        // Each point is nudged 3 pixels down into its line before the hit test. The positions
        // checked include the one at the end of the text.
        QCOMPARE(e->charFromPos(p + QPoint(0, 3)), cp);
    }
}

void EngineLinesTest::selectionStripSelectsLines() {
    auto e = makeEngine(300, 300);
    // ECO_SELECTIONBAR gives a strip left of the text where a click selects lines.
    e->setOptions(ECO_SELECTIONBAR | ECO_AUTOWORDSELECTION);
    e->replaceSel(paragraphText(30) + u'\r' + QStringLiteral("short"), true);
    const int second = e->lineIndex(1);
    const QPoint inLine = e->posFromChar(second) + QPoint(0, 3);
    // The text starts right of x 2, so a click at x 2 falls in the strip and not on text.
    QVERIFY(inLine.x() > 2);
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, QPoint(2, inLine.y()));
    // A click in the strip selects the whole display line, from its start to the start of the next
    // line.
    QCOMPARE(e->exGetSel(), (CHARRANGE{second, e->lineIndex(2)}));
    // dragging down the strip extends by whole lines
    const QPoint last = e->posFromChar(e->getTextLength()) + QPoint(0, 3);
    QTest::mousePress(e->viewport(), Qt::LeftButton, {}, QPoint(2, inLine.y()));
    // The move is built by hand with the left button held in its buttons, so the engine sees it as
    // a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, last.y()), e->viewport()->mapToGlobal(QPointF(2, last.y())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e->viewport(), &move);
    QTest::mouseRelease(e->viewport(), Qt::LeftButton, {}, QPoint(2, last.y()));
    // Dragging down to the last line extends the selection to the end of the text.
    QCOMPARE(e->exGetSel(), (CHARRANGE{second, e->getTextLength()}));
}

void EngineLinesTest::doubleClickSelectsWord() {
    auto e = makeEngine(400, 300);
    e->replaceSel(QStringLiteral("alpha beta gamma"), true);
    // Character 8 lies inside "beta", which spans 6 to 9.
    const QPoint p = e->posFromChar(8) + QPoint(0, 3);
    QTest::mouseDClick(e->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(e->exGetSel(), (CHARRANGE{6, 11}));  // the word and its space
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, e->posFromChar(2) + QPoint(0, 3));
    // A single click then collapses the selection at the clicked character.
    QCOMPARE(e->exGetSel(), (CHARRANGE{2, 2}));
}

QX_REGISTER_TEST(EngineLinesTest)
#include "tst_engine_lines.moc"
