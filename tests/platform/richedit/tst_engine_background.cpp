// Opening lays out only what is asked for and the rest in the background: every line query answers
// as a complete layout does, whether asked before, during or after the background layout, and
// editing while it runs gives the same document and lines as editing a completely laid-out one.
#include "tests/platform/richedit/engine_fixture.h"
#include "tests/support/testregistry.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cstring>

using namespace richedit;
using namespace enginetest;

namespace {

const char* const kWords[] = {"příliš", "žluťoučký", "kůň", "úpěl", "ďábelské", "ódy", "Frýdek-Místek", "a", "v", "lese"};

QByteArray pngPicture() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QPainter(&image).fillRect(10, 10, 50, 50, Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picw120\\pich80\\picwgoal1800\\pichgoal1200 " + bytes.toHex() + "}";
}

// `paragraphs` paragraphs of `words` words; every seventh paragraph bold and larger, every fifth
// with a picture when asked.
QByteArray document(int paragraphs, int words, bool pictures) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman\\fcharset238 Liberation Serif;}}\\f0\\fs24\n";
    const QByteArray picture = pictures ? pngPicture() : QByteArray();
    int w = 0;
    for (int p = 0; p < paragraphs; ++p) {
        rtf += p % 7 == 0 ? "\\pard\\qc\\fs36\\b " : "\\pard\\qj\\fi360\\sa120\\fs24\\b0 ";
        QStringList text;
        for (int i = 0; i < words; ++i) text << QString::fromUtf8(kWords[w++ % 10]);
        rtf += rtfText(text.join(u' '));
        if (pictures && p % 5 == 0) rtf += ' ' + picture;
        rtf += "\\par\n";
    }
    return rtf + "}";
}

void waitForLayout(Engine& engine) {
    QTRY_VERIFY_WITH_TIMEOUT(engine.layoutComplete(), 60000);
}

// Every display line of `actual` is that of `expected`.
void compareLines(Engine& actual, Engine& expected) {
    const int count = expected.getLineCount();
    QCOMPARE(actual.getLineCount(), count);
    for (int line = 0; line < count; ++line) {
        if (actual.lineIndex(line) != expected.lineIndex(line) || actual.getLine(line, 5000) != expected.getLine(line, 5000))
            QFAIL(qPrintable(QStringLiteral("line %1 differs: '%2' / '%3'")
                                 .arg(line)
                                 .arg(actual.getLine(line, 80), expected.getLine(line, 80))));
    }
}

}  // namespace

class EngineBackgroundLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void queriesMatchCompleteLayout_data();
    void queriesMatchCompleteLayout();
    void editingDuringBackgroundLayout();
    void loadingLaysOutNothing();
    void oneLineParagraphsMeasureAsTheirLines();
    void newWidthLaysOutTheViewFirst_data();
    void newWidthLaysOutTheViewFirst();
};

void EngineBackgroundLayoutTest::queriesMatchCompleteLayout_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("short") << document(3, 12, false);
    QTest::newRow("1000 pages") << document(9000, 55, false);
    QTest::newRow("one long paragraph") << document(1, 30000, false);
    QTest::newRow("pictures") << document(300, 40, true);
}

void EngineBackgroundLayoutTest::queriesMatchCompleteLayout() {
    QFETCH(QByteArray, rtf);
    auto reference = engineWithRtf(rtf);
    reference->completeLayout();
    auto engine = engineWithRtf(rtf);
    const int length = engine->getTextLength();

    // Asked out of order while the layout is still to come: each answer is the complete layout's.
    const int middle = length / 2;
    QCOMPARE(engine->posFromChar(middle), reference->posFromChar(middle));
    QCOMPARE(engine->exLineFromChar(middle), reference->exLineFromChar(middle));
    QCOMPARE(engine->exLineFromChar(length / 4), reference->exLineFromChar(length / 4));
    const int line = reference->getLineCount() / 3;
    QCOMPARE(engine->lineIndex(line), reference->lineIndex(line));
    QCOMPARE(engine->getLine(line, 5000), reference->getLine(line, 5000));
    QCOMPARE(engine->charFromPos(engine->posFromChar(middle)), reference->charFromPos(reference->posFromChar(middle)));

    waitForLayout(*engine);
    compareLines(*engine, *reference);
    QCOMPARE(engine->posFromChar(length), reference->posFromChar(length));
}

void EngineBackgroundLayoutTest::editingDuringBackgroundLayout() {
    const QByteArray rtf = document(6000, 50, true);
    auto edited = engineWithRtf(rtf);
    auto reference = engineWithRtf(rtf);
    reference->completeLayout();
    QVERIFY(!edited->layoutComplete());

    const auto edit = [](Engine& e) {
        e.setFocus();
        e.setSel(200, 200);
        QTest::keyClicks(e.viewport(), QStringLiteral("vlozeno "));
        QTest::keyClick(e.viewport(), Qt::Key_Return);
        QTest::keyClick(e.viewport(), Qt::Key_Backspace);
        QTest::keyClick(e.viewport(), Qt::Key_End, Qt::ControlModifier);  // to the end, scrolled there
        QTest::keyClicks(e.viewport(), QStringLiteral(" konec"));
        e.undo();
        QTest::keyClick(e.viewport(), Qt::Key_Return);
        QTest::keyClicks(e.viewport(), QStringLiteral("novy odstavec"));
        e.setSel(100, 5000);
        QTest::keyClick(e.viewport(), Qt::Key_Delete);
        e.undo();
    };
    edit(*edited);
    edit(*reference);
    QCOMPARE(edited->windowText(), reference->windowText());
    QCOMPARE(edited->exGetSel(), reference->exGetSel());
    QCOMPARE(edited->verticalScrollBar()->value() > 0, true);
    waitForLayout(*edited);
    compareLines(*edited, *reference);
}

void EngineBackgroundLayoutTest::loadingLaysOutNothing() {
    // A hidden engine (a converter's) is never laid out by loading and saving.
    Engine engine;
    EDITSTREAM stream = streamFrom(document(2000, 30, false));
    engine.streamIn(SF_RTF, stream);
    QByteArray out;
    EDITSTREAM writer = streamInto(out);
    engine.streamOut(SF_TEXT, writer);
    QVERIFY(out.startsWith("příliš"));
    QVERIFY(!engine.layoutComplete());
    QVERIFY(!engine.document()->firstBlock().next().next().layout() ||
            engine.document()->firstBlock().next().next().layout()->lineCount() == 0);
}

void EngineBackgroundLayoutTest::oneLineParagraphsMeasureAsTheirLines() {
    // Short paragraphs of one format are measured without being shaped when they wrap; without
    // wrapping every paragraph is shaped. Each one-line paragraph stands at the same height either way.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman\\fcharset238 Liberation Serif;}"
                     "{\\f1\\fswiss\\fcharset238 DejaVu Sans;}{\\f2\\fmodern\\fcharset238 Liberation Mono;}}\\f0\\fs24\n";
    const QByteArray formats[] = {"", "\\f1\\fs16", "\\f2\\fs40\\b", "\\super", "\\sub\\fs32", "\\i\\fs18",
                                  "\\f1\\fs72", "\\expndtw40"};
    const QByteArray paragraphs[] = {"\\pard ", "\\pard\\sl360\\slmult1 ", "\\pard\\sb240\\sa120 ", "\\pard\\sl-400 ",
                                     "\\pard\\sl500 ", "\\pard\\qc\\li720\\fi-360 "};
    const QString texts[] = {QStringLiteral("Příliš žluťoučký kůň"), QStringLiteral("x"), QStringLiteral("Őrség und Ärger 42"),
                             QStringLiteral("šipka → vpravo")};
    int n = 0;
    for (const QByteArray& paragraph : paragraphs)
        for (const QByteArray& format : formats)
            for (const QString& text : texts)
                rtf += paragraph + "{\\plain" + format + ' ' + rtfText(text + QString::number(n++)) + "}\\par\n";
    rtf += "}";
    auto wrapped = engineWithRtf(rtf, 1400);  // wide enough for every paragraph on one line
    auto unwrapped = engineWithRtf(rtf, 1400);
    unwrapped->setWordWrap(false);
    wrapped->completeLayout();
    unwrapped->completeLayout();
    QCOMPARE(wrapped->getLineCount(), unwrapped->getLineCount());
    const QTextDocument* doc = wrapped->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        if (wrapped->posFromChar(block.position()).y() != unwrapped->posFromChar(block.position()).y())
            QFAIL(qPrintable(QStringLiteral("paragraph %1 ('%2') stands at %3, shaped at %4")
                                 .arg(block.blockNumber())
                                 .arg(block.text())
                                 .arg(wrapped->posFromChar(block.position()).y())
                                 .arg(unwrapped->posFromChar(block.position()).y())));
}

void EngineBackgroundLayoutTest::newWidthLaysOutTheViewFirst_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("width");
    QTest::newRow("zoom in") << 150 << 600;
    QTest::newRow("zoom out") << 50 << 600;
    QTest::newRow("narrower window") << 100 << 420;
}

void EngineBackgroundLayoutTest::newWidthLaysOutTheViewFirst() {
    // Zoom or a new window width in the middle of a long document: the view shows the caret's text
    // at once, stays on the text it shows while the paragraphs above it are laid out again, and the
    // lines end as those of an engine laid out at that width from the start.
    QFETCH(int, zoom);
    QFETCH(int, width);
    const QByteArray rtf = document(6000, 50, true);
    auto engine = engineWithRtf(rtf);
    engine->completeLayout();
    const int middle = engine->getTextLength() / 2;
    engine->setSel(middle, middle);
    engine->scrollCaret();

    QPoint topLeft(engine->viewport()->width() / 2, 4);
    const int topBefore = engine->charFromPos(topLeft);
    if (zoom != 100) engine->setZoom(zoom, 100);
    if (width != 600) engine->resize(width, engine->height());
    QApplication::processEvents();
    QVERIFY(!engine->layoutComplete());
    const QRect view = engine->viewport()->rect();
    // Zoom shows the caret; a new window width keeps the text at the top there (its line may wrap anew).
    if (zoom != 100) QVERIFY(view.contains(engine->posFromChar(middle)));
    else QVERIFY(std::abs(engine->posFromChar(topBefore).y()) < view.height() / 4);
    engine->viewport()->repaint();
    topLeft = QPoint(view.width() / 2, 4);
    const int shown = engine->charFromPos(topLeft);
    const QPoint shownAt = engine->posFromChar(shown);

    waitForLayout(*engine);
    engine->viewport()->repaint();
    QCOMPARE(engine->charFromPos(topLeft), shown);
    QVERIFY2(std::abs(engine->posFromChar(shown).y() - shownAt.y()) <= 1,
             qPrintable(QStringLiteral("the text at the top moved from %1 to %2").arg(shownAt.y()).arg(engine->posFromChar(shown).y())));

    auto reference = engineWithRtf(rtf, width);
    if (zoom != 100) reference->setZoom(zoom, 100);
    reference->completeLayout();
    compareLines(*engine, *reference);

    // Editing right after the change, while the paragraphs above are still estimated, gives the
    // same text and lines as editing the complete layout.
    const auto edit = [middle](Engine& e) {
        e.setFocus();
        e.setSel(middle, middle);
        QTest::keyClicks(e.viewport(), QStringLiteral("nove "));
        QTest::keyClick(e.viewport(), Qt::Key_Return);
        QTest::keyClick(e.viewport(), Qt::Key_Up);
        QTest::keyClick(e.viewport(), Qt::Key_Backspace);
        QTest::keyClick(e.viewport(), Qt::Key_PageDown);
        QTest::keyClick(e.viewport(), Qt::Key_Down);
        QTest::keyClicks(e.viewport(), QStringLiteral("dole"));
        QTest::keyClick(e.viewport(), Qt::Key_PageUp);
        QTest::keyClick(e.viewport(), Qt::Key_PageUp);
        QTest::keyClicks(e.viewport(), QStringLiteral("nahore"));
    };
    engine->setZoom(zoom == 100 ? 75 : 100, 100);
    reference->setZoom(zoom == 100 ? 75 : 100, 100);
    QVERIFY(!engine->layoutComplete());
    edit(*engine);
    reference->completeLayout();
    edit(*reference);
    QCOMPARE(engine->windowText(), reference->windowText());
    QCOMPARE(engine->exGetSel(), reference->exGetSel());
    waitForLayout(*engine);
    compareLines(*engine, *reference);
    QCOMPARE(engine->posFromChar(engine->getTextLength()).y() + engine->verticalScrollBar()->value(),
             reference->posFromChar(reference->getTextLength()).y() + reference->verticalScrollBar()->value());
}

QX_REGISTER_TEST(EngineBackgroundLayoutTest)
#include "tst_engine_background.moc"
