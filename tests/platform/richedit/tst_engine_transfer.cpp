// Text leaving and entering the engine: streams, find, format-range, links and the clipboard.
#include "tests/platform/richedit/engine_fixture.h"
#include "tests/support/testregistry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QSignalSpy>
#include <QTest>

using namespace richedit;
using namespace enginetest;

namespace {

}  // namespace

// Each slot builds its own engine with makeEngine, so slots share no engine state; the application
// clipboard is the only thing several slots write to.
class EngineTransferTest : public QObject {
    Q_OBJECT
private slots:
    void streamInText_data();
    void streamInText();
    void streamInSelectionIsUndoable();
    void streamInFailureKeepsContent();
    void streamOutText();
    void streamOutFailureIsReported();
    void find_data();
    void find();
    void formatRangeBreaksSameOnEveryDevice();
    void formatRangeNeverLoops();
    void formatRangeOfEmptyDocument();
    void linksDetectedWithoutChangingFormats();
    void linkNotificationsCarryRange();
    void clipboardRoundTripPlainText();
    void richTextTravelsAsRtf();
    void numberingLabels();
};

// Every line-ending form becomes one \r in the document: CRLF, a lone CR and a lone LF each count
// once, so "\n\n" gives two empty breaks. The UTF-8 row checks that multibyte Czech letters arrive
// as single characters.
void EngineTransferTest::streamInText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("crlf") << QByteArray("a\r\nb") << QStringLiteral("a\rb");
    QTest::newRow("cr") << QByteArray("a\rb\r") << QStringLiteral("a\rb\r");
    QTest::newRow("lf") << QByteArray("a\nb\n\nc") << QStringLiteral("a\rb\r\rc");
    QTest::newRow("czech utf-8") << QStringLiteral("Příliš\r\nžluťoučký").toUtf8() << QStringLiteral("Příliš\ržluťoučký");
}

// Streaming into the whole document replaces the earlier "old" text and leaves neither an undo
// step nor the modified flag, unlike replaceSel.
void EngineTransferTest::streamInText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("old"), true);
    EDITSTREAM in = streamFrom(bytes);
    e->streamIn(SF_TEXT, in);
    QCOMPARE(in.dwError, 0u);
    QCOMPARE(text(*e), expected);
    QVERIFY(!e->canUndo());
    QVERIFY(!e->getModify());
}

// The selection 5..9 covers "THIS". The return of 9 is both the byte count of "that\nline" and the
// length of "that\rline" once the LF is converted.
void EngineTransferTest::streamInSelectionIsUndoable() {
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("keep THIS keep"), true);
    e->setSel(5, 9);
    EDITSTREAM in = streamFrom("that\nline");
    QCOMPARE(e->streamIn(SF_TEXT | SFF_SELECTION, in), 9);
    QCOMPARE(text(*e), QStringLiteral("keep that\rline keep"));
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QStringLiteral("keep THIS keep"));
}

// The callback transfers nothing and returns 5. The engine copies that code into dwError and keeps
// the old text instead of emptying it.
void EngineTransferTest::streamInFailureKeepsContent() {
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("precious"), true);
    EDITSTREAM failing;
    failing.pfnCallback = [](char*, int, int& transferred) -> std::uint32_t {
        transferred = 0;
        return 5;
    };
    e->streamIn(SF_TEXT, failing);
    QCOMPARE(failing.dwError, 5u);
    QCOMPARE(text(*e), QStringLiteral("precious"));
    // A second failure comes from the parser rather than the reader: input with no RTF header
    // leaves a nonzero error and again the text stays.
    EDITSTREAM notRtf = streamFrom("this is not rtf");
    e->streamIn(SF_RTF, notRtf);
    QVERIFY(notRtf.dwError != 0);
    QCOMPARE(text(*e), QStringLiteral("precious"));
}

// On the way out each \r becomes \r\n in UTF-8, the reverse of streamIn's conversion.
void EngineTransferTest::streamOutText() {
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("Řádek\rdruhý\r"), true);
    QByteArray all;
    EDITSTREAM out = streamInto(all);
    const int written = e->streamOut(SF_TEXT, out);
    QCOMPARE(written, int(all.size()));
    QCOMPARE(all, QStringLiteral("Řádek\r\ndruhý\r\n").toUtf8());
    // Positions 2..8 of "Řádek\rdruhý\r" are "dek\rdr", which goes out as "dek\r\ndr".
    e->setSel(2, 8);
    QByteArray part;
    EDITSTREAM outSel = streamInto(part);
    e->streamOut(SF_TEXT | SFF_SELECTION, outSel);
    QCOMPARE(part, QStringLiteral("dek\r\ndr").toUtf8());
    QByteArray wide;
    EDITSTREAM outWide = streamInto(wide);
    // With SF_UNICODE the same 7 output characters take two bytes each, 14 in all, low byte first,
    // so "d" opens as "d\0".
    e->streamOut(SF_TEXT | SF_UNICODE | SFF_SELECTION, outWide);
    QCOMPARE(wide.size(), 14);
    QCOMPARE(wide.left(2), QByteArray("d\0", 2));
}

// The sink accepts only the first block it is offered and then takes zero bytes while reporting no
// error. The engine has to notice the short write itself, flag dwError and return fewer than all
// 10000 characters.
void EngineTransferTest::streamOutFailureIsReported() {
    auto e = makeEngine();
    e->replaceSel(QString(10000, u'x'), true);
    int calls = 0;
    EDITSTREAM full;
    full.pfnCallback = [&calls](char*, int count, int& transferred) -> std::uint32_t {
        ++calls;
        transferred = calls == 1 ? count : 0;  // the disk fills up after the first block
        return 0;
    };
    const int written = e->streamOut(SF_TEXT, full);
    QVERIFY(full.dwError != 0);
    QVERIFY(written < 10000);
}

void EngineTransferTest::find_data() {
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("expected");
    // text: "Kůň kůň koně kůňa\rKŮŇ"
    QTest::newRow("forward") << quint32(FR_DOWN) << 0 << -1 << "kůň" << 0;
    QTest::newRow("forward case") << quint32(FR_DOWN | FR_MATCHCASE) << 0 << -1 << "kůň" << 4;
    QTest::newRow("forward from middle") << quint32(FR_DOWN) << 1 << -1 << "kůň" << 4;
    QTest::newRow("forward whole word") << quint32(FR_DOWN | FR_WHOLEWORD) << 5 << -1 << "kůň" << 18;
    QTest::newRow("forward range end") << quint32(FR_DOWN) << 5 << 15 << "kůň" << -1;
    QTest::newRow("backward") << quint32(0) << 21 << 0 << "kůň" << 18;
    QTest::newRow("backward case") << quint32(FR_MATCHCASE) << 21 << 0 << "kůň" << 13;
    QTest::newRow("backward whole word") << quint32(FR_WHOLEWORD) << 17 << 0 << "kůň" << 4;
    QTest::newRow("backward limit") << quint32(0) << 21 << 5 << "kůň" << 18;
    // A needle may contain the paragraph mark, matching "a" at 16, the break and "K" at 18.
    QTest::newRow("across break") << quint32(FR_DOWN) << 0 << -1 << "a\rK" << 16;
    QTest::newRow("missing") << quint32(FR_DOWN) << 0 << -1 << "kobyla" << -1;
}

void EngineTransferTest::find() {
    QFETCH(quint32, flags);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, needle);
    QFETCH(int, expected);
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("Kůň kůň koně kůňa\rKŮŇ"), true);
    FINDTEXTEX ft;
    ft.chrg = {from, to};
    // The needle is passed as a pointer into the QString's UTF-16 data, so it has to stay alive
    // until findTextEx returns.
    ft.lpstrText = reinterpret_cast<const char16_t*>(needle.utf16());
    QCOMPARE(e->findTextEx(flags, ft), expected);
    // On a hit chrgText spans the match, here needle length after the start; on a miss both ends
    // are -1.
    if (expected >= 0) QCOMPARE(ft.chrgText, (CHARRANGE{expected, expected + int(needle.size())}));
    else QCOMPARE(ft.chrgText, (CHARRANGE{-1, -1}));
}

namespace {

// Draws on device while measuring with target. It collects the position where each page ends and
// moves on from there until the end of the text. It stops if a page makes no progress or after
// 1000 pages, so a faulty engine cannot hang the test. formatRange(nullptr) before and after
// clears the engine's cached pagination.
std::vector<int> paginate(Engine& e, QPaintDevice& device, QPaintDevice* target, int widthTwips, int heightTwips) {
    QPainter painter(&device);
    std::vector<int> breaks;
    const int length = e.getTextLength();
    int position = 0;
    e.formatRange(nullptr, false);
    while (position < length && breaks.size() < 1000) {
        const int next = formatPage(e, painter, target, {0, 0, widthTwips, heightTwips}, position);
        if (next <= position) break;
        breaks.push_back(next);
        position = next;
    }
    e.formatRange(nullptr, false);
    return breaks;
}

// A letter page at the given resolution, e.g. 300 dpi gives 2550 x 3300 pixels. The dots-per-meter
// values make the image report that dpi to anything that measures it.
QImage imageAt(int dpi) {
    QImage image(int(8.5 * dpi), 11 * dpi, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

}  // namespace

// Forty long paragraphs, the first 200 characters bold at 480 twips (24 pt), on 6 x 3 inch pages.
// The page breaks must be identical at 96 dpi, at 300 dpi and on a QPicture, because layout is
// done in device-independent units.
void EngineTransferTest::formatRangeBreaksSameOnEveryDevice() {
    auto e = makeEngine();
    QString content;
    for (int p = 0; p < 40; ++p) content += QStringLiteral("Odstavec %1: Příliš žluťoučký kůň úpěl ďábelské ódy, a to několikrát za sebou.\r").arg(p);
    e->replaceSel(content, true);
    e->setSel(0, 200);
    CHARFORMAT2 big = charFormat(CFM_SIZE | CFM_BOLD, CFE_BOLD);
    big.yHeight = 480;
    e->setCharFormat(SCF_SELECTION, big);

    const int width = 6 * 1440;
    const int height = 3 * 1440;
    QImage low = imageAt(96);
    QImage high = imageAt(300);
    QPicture picture;
    const std::vector<int> onLow = paginate(*e, low, &low, width, height);
    const std::vector<int> onHigh = paginate(*e, high, &high, width, height);
    // The QPicture has no resolution of its own, so the 300 dpi image is used as the target that
    // measures the text.
    const std::vector<int> onPicture = paginate(*e, picture, &high, width, height);
    QVERIFY(onLow.size() >= 3);
    QCOMPARE(onLow.back(), e->getTextLength());
    QCOMPARE(onHigh, onLow);
    QCOMPARE(onPicture, onLow);
    // breaks fall at line starts: the page ends after whole lines
    for (std::size_t i = 0; i + 1 < onLow.size(); ++i) QCOMPARE(e->lineIndex(e->exLineFromChar(onLow[i])) >= 0, true);
    // something was drawn at the high resolution
    bool ink = false;
    // Sampling every third pixel is enough to find ink and keeps the scan of a 2550 x 3300 image
    // short.
    for (int y = 0; y < high.height() && !ink; y += 3)
        for (int x = 0; x < high.width() && !ink; x += 3) ink = high.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(ink);
    QVERIFY(picture.size() > 1000);  // the picture recorded the text
}

// A paging loop stops when formatRange returns its start. These cases check that the engine
// returns the start only where nothing can fit, and otherwise always advances.
void EngineTransferTest::formatRangeNeverLoops() {
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("one\rtwo\rthree"), true);
    QImage image = imageAt(96);
    QPainter painter(&image);
    FORMATRANGE fr;
    fr.hdc = &painter;
    fr.hdcTarget = &image;
    fr.chrg = {0, -1};
    // a page with no height takes nothing: the caller sees no progress and stops
    fr.rc = {0, 0, 1440 * 4, 0};
    // A zero height, or on the next call a zero width, takes no text and returns cpMin, 0.
    QCOMPARE(e->formatRange(&fr, true), 0);
    fr.rc = {0, 0, 0, 1440};
    QCOMPARE(e->formatRange(&fr, true), 0);
    // a page lower than one line still takes that line, so printing moves on
    fr.rc = {0, 0, 1440 * 4, 20};
    // 20 twips is shorter than any line, yet the page still takes "one\r" and returns 4. The next
    // page, from 4, takes "two\r" and returns 8.
    QCOMPARE(e->formatRange(&fr, false), 4);
    fr.chrg.cpMin = 4;
    QCOMPARE(e->formatRange(&fr, false), 8);
    // a page that holds everything from the middle on
    fr.rc = {0, 0, 1440 * 4, 1440 * 10};
    QCOMPARE(e->formatRange(&fr, false), e->getTextLength());
    // the cache follows edits
    e->setSel(0, 0);
    // Inserting "zero\r" at the front has to drop the cached layout; otherwise the first page
    // would still end at 4 rather than 5.
    e->replaceSel(QStringLiteral("zero\r"), true);
    fr.rc = {0, 0, 1440 * 4, 20};
    fr.chrg.cpMin = 0;
    QCOMPARE(e->formatRange(&fr, false), 5);
    painter.end();
}

// An empty document yields one page that ends at its length, 0, which equals the start, so a
// paging loop stops after it.
void EngineTransferTest::formatRangeOfEmptyDocument() {
    auto e = makeEngine();
    QImage image = imageAt(96);
    QPainter painter(&image);
    FORMATRANGE fr;
    fr.hdc = &painter;
    fr.hdcTarget = &image;
    fr.rc = {0, 0, 1440, 1440};
    fr.chrg = {0, -1};
    QCOMPARE(e->formatRange(&fr, true), 0);  // the text length: one (empty) page, then stop
}

// Detection only marks text for display. The selection 4..26 lies inside the URL, yet its stored
// format reports CFE_LINK and CFE_UNDERLINE as known in the mask but not set.
void EngineTransferTest::linksDetectedWithoutChangingFormats() {
    auto e = makeEngine(600, 200);
    e->setAutoUrlDetect(true);
    QVERIFY(e->autoUrlDetect());
    e->replaceSel(QStringLiteral("see http://example.com/a?b=1, or www.seznam.cz."), true);
    e->setSel(4, 26);
    const CHARFORMAT2 cf = e->getCharFormat(SCF_SELECTION);
    QVERIFY(cf.dwMask & CFM_LINK);
    QVERIFY(!(cf.dwEffects & CFE_LINK));
    QVERIFY(!(cf.dwEffects & CFE_UNDERLINE));
    QVERIFY(cf.dwMask & CFM_UNDERLINE);
    // yet it is drawn as a link: underlined in the link colour
    QPalette palette = e->palette();
    palette.setColor(QPalette::Link, QColor(0, 0, 255));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    e->setPalette(palette);
    e->setSel(0, 0);
    // Counts exact link-blue pixels between characters 6 and 20 in the top 40 rows; Text and Base
    // are set so that nothing else there can be that blue.
    const QImage shot = e->viewport()->grab().toImage();
    const int x0 = e->posFromChar(6).x();
    const int x1 = e->posFromChar(20).x();
    int blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = x0; x < x1; ++x)
            if (shot.pixelColor(x, y) == QColor(0, 0, 255)) ++blue;
    QVERIFY(blue > 20);
    // With detection off, the same span must have no blue at all.
    e->setAutoUrlDetect(false);
    const QImage plain = e->viewport()->grab().toImage();
    int bluePlain = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = x0; x < x1; ++x)
            if (plain.pixelColor(x, y) == QColor(0, 0, 255)) ++bluePlain;
    QCOMPARE(bluePlain, 0);
}

void EngineTransferTest::linkNotificationsCarryRange() {
    auto e = makeEngine(600, 200);
    e->setAutoUrlDetect(true);
    e->replaceSel(QStringLiteral("go https://quillex.cz now"), true);
    QSignalSpy links(e.get(), &Engine::link);
    const QPoint onLink = e->posFromChar(8) + QPoint(2, 4);
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, onLink);
    // Without ENM_LINK in the event mask a click on the link emits nothing.
    QCOMPARE(links.count(), 0);  // masked
    e->setEventMask(ENM_LINK);
    // One right click emits two signals, the down and then the up. Argument 0 is the mouse message
    // and argument 1 is the link's range.
    QTest::mouseClick(e->viewport(), Qt::RightButton, {}, onLink);
    QCOMPARE(links.count(), 2);
    QCOMPARE(links.at(0).at(0).value<MouseMessage>(), MouseMessage::RightDown);
    QCOMPARE(links.at(1).at(0).value<MouseMessage>(), MouseMessage::RightUp);
    QCOMPARE(links.at(1).at(1).value<CHARRANGE>(), (CHARRANGE{3, 21}));
    // a click beside the link reports nothing, and the caret moves as usual
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, e->posFromChar(23) + QPoint(2, 4));
    QCOMPARE(links.count(), 2);
    QCOMPARE(e->exGetSel().cpMin, 23);
    // anchors are links whatever the detection says
    e->setAutoUrlDetect(false);
    e->setSel(22, 25);
    // With detection off, CFE_LINK set explicitly still makes "now" a link, so a left click adds
    // two signals, the last a LeftUp over 22..25.
    e->setCharFormat(SCF_SELECTION, charFormat(CFM_LINK, CFE_LINK));
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, e->posFromChar(23) + QPoint(2, 4));
    QCOMPARE(links.count(), 4);
    QCOMPARE(links.at(3).at(0).value<MouseMessage>(), MouseMessage::LeftUp);
    QCOMPARE(links.at(3).at(1).value<CHARRANGE>(), (CHARRANGE{22, 25}));
}

void EngineTransferTest::clipboardRoundTripPlainText() {
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("first\rsecond"), true);
    // Positions 3..9 of "first\rsecond" are "st\rsec"; on the clipboard the \r becomes \n.
    e->setSel(3, 9);
    e->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("st\nsec"));
    e->cut();
    QCOMPARE(text(*e), QStringLiteral("firond"));
    e->setSel(6, 6);
    QVERIFY(e->canPaste());
    e->paste();
    // Pasting turns the \n back into a paragraph break, and a single undo removes the whole paste.
    QCOMPARE(text(*e), QStringLiteral("firondst\rsec"));
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QStringLiteral("firond"));
}

// "bold" is at 6..10. Position 12 lies in the second paragraph, because the \r is at 10, so only
// "centred" is centred.
void EngineTransferTest::richTextTravelsAsRtf() {
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("plain bold\rcentred"), true);
    e->setSel(6, 10);
    e->setCharFormat(SCF_SELECTION, charFormat(CFM_BOLD, CFE_BOLD));
    e->setSel(12, 12);
    PARAFORMAT2 centre = paraFormat(PFM_ALIGNMENT);
    centre.wAlignment = PFA_CENTER;
    e->setParaFormat(centre);

    // through the clipboard: the copy carries RTF, the paste keeps the formatting
    e->setSel(6, 10);
    e->copy();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime->hasFormat(QStringLiteral("text/rtf")));
    QVERIFY(mime->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));
    e->setSel(0, 0);
    e->paste();
    // Pasting the bold word at 0 shifts everything by 4: the bold run of the source is now at
    // 10..14 and the centred paragraph starts at 15.
    QCOMPARE(text(*e), QStringLiteral("boldplain bold\rcentred"));
    e->setSel(0, 4);
    QVERIFY(e->getCharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);

    // through a stream: out as RTF and back in gives the same text and formats
    QByteArray rtf;
    EDITSTREAM out = streamInto(rtf);
    e->streamOut(SF_RTF, out);
    auto other = makeEngine();
    EDITSTREAM in = streamFrom(rtf, 100);
    other->streamIn(SF_RTF, in);
    QCOMPARE(in.dwError, 0u);
    QCOMPARE(text(*other), text(*e));
    // The reloaded engine has to show the same shifted positions, bold at 10..14 and centring only
    // from the second paragraph on.
    other->setSel(10, 14);
    QVERIFY(other->getCharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);
    other->setSel(16, 16);
    QCOMPARE(other->getParaFormat().wAlignment, PFA_CENTER);
    other->setSel(0, 0);
    QCOMPARE(other->getParaFormat().wAlignment, PFA_LEFT);
}

void EngineTransferTest::numberingLabels() {
    auto e = makeEngine(400, 300);
    e->replaceSel(QStringLiteral("a\rb\rc\rd"), true);
    // 0..5 runs from "a" to the \r after "c", so "a", "b" and "c" are numbered and "d" at 6 is
    // not.
    e->setSel(0, 5);  // the first three paragraphs
    PARAFORMAT2 pf = paraFormat(PFM_NUMBERING | PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE | PFM_OFFSET);
    pf.wNumbering = PFN_UCROMAN;
    pf.wNumberingStart = 4;
    pf.wNumberingStyle = PFNS_PARENS;
    pf.dxOffset = 360;
    e->setParaFormat(pf);
    // the labels take room before the text: numbered text starts further right
    QVERIFY(e->posFromChar(2).x() > e->posFromChar(6).x());
    // "a" and "c" are both numbered and start their text at the same x.
    QCOMPARE(e->posFromChar(0).x(), e->posFromChar(4).x());
}

QX_REGISTER_TEST(EngineTransferTest)
#include "tst_engine_transfer.moc"
