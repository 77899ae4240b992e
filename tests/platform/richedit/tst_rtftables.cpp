// Table rows: RTF rows read into one PFE_TABLE paragraph per row (cells apart by tabs, the row's
// definition in its record), written back as rows that other word processors read as tables, the
// interop fixtures kept row by row and cell by cell, and Tab moving between the cells of a row.
#include "tests/platform/richedit/engine_fixture.h"
#include "tests/platform/rtf/tst_rtfsupport.h"
#include "tests/support/testregistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

using namespace richedit;
using namespace rtftest;

namespace {

// Prefix that rowsAndParagraphs puts before the text of each table-row paragraph, so an expected
// list can tell a row "A\tB" from an ordinary paragraph with the same text;
// fixturesSurviveRoundTrip strips it again by its size.
const QString kRow = QStringLiteral("▦");  // marks a table row in the expected paragraphs

// Wraps an RTF body in a minimal header with a one-font table and closes the group; no final \par
// is added, so cases that end without one test how the reader finishes a trailing row or
// paragraph.
QByteArray rtf(const QByteArray& body) { return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + body + "}"; }

// The paragraphs, each table row marked with kRow in front.
QStringList rowsAndParagraphs(const QTextDocument& doc) {
    QStringList list;
    // Walks every block from the first, so the list has one entry per paragraph, empty ones
    // included, such as the trailing "" after consecutive rows.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        list.append((isTableRow(b.blockFormat()) ? kRow : QString()) + b.text());
    return list;
}

// A row's cell edges are its first cTabCount tab stops; entries past the count are ignored, so a
// record with cTabCount 0 gives an empty list.
QList<int> edgesOf(const PARAFORMAT2& pf) { return QList<int>(pf.rgxTabs.begin(), pf.rgxTabs.begin() + pf.cTabCount); }

// Block number of the first table row, or -1 when the document has none.
int firstRow(const QTextDocument& doc) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (isTableRow(b.blockFormat())) return b.blockNumber();
    return -1;
}

// The record fields a row keeps, for comparing rows.
QList<int> rowRecord(const PARAFORMAT2& pf) {
    // Masks wEffects down to the table bit so other paragraph effects never make two rows differ;
    // the eight fixed fields come first and the edges last, which lets rowProperties compare just
    // the first eight with mid(0, record.size()).
    return QList<int>{pf.wEffects & PFE_TABLE, pf.dxStartIndent, pf.dxOffset, pf.dyLineSpacing, pf.bLineSpacingRule,
                      pf.wBorders, pf.wBorderWidth, pf.wAlignment}
           << edgesOf(pf);
}

QByteArray written(const QTextDocument& doc, int from = 0, int to = -1) {
    // Writes the whole document by default (to of -1) with embedded objects included, so pictures
    // survive a write and a second read.
    return writeRtf(doc, from, to, RtfObjects::Include);
}

}  // namespace

// Each data-driven slot has a _data partner that QtTest runs first to fill the table the slot then
// reads with QFETCH.
class RtfTablesTest : public QObject {
    Q_OBJECT
private slots:
    void readsRows_data();
    void readsRows();
    void rowProperties_data();
    void rowProperties();
    void cellsKeepFormattingLinksAndPictures();
    void hostileRowsStayBounded_data();
    void hostileRowsStayBounded();
    void fixturesSurviveRoundTrip_data();
    void fixturesSurviveRoundTrip();
    void writesRowsForOtherReaders();
    void writesPartOfARowAsARow();
    void tabMovesBetweenCells();
    void enterInARow();
};

void RtfTablesTest::readsRows_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("edges");  // of the first row

    // Cell widths come from the \cellx values, not from \trgaph, which goes into the record
    // instead; the \pard after \row starts an ordinary paragraph.
    QTest::newRow("definition before the cells") << QByteArray("\\trowd\\trgaph108\\cellx1000\\cellx2000\\pard\\intbl A1\\cell B1\\cell\\row\\pard After\\par")
                                              << QStringList{kRow + "A1\tB1", "After"} << QList<int>{1000, 2000};
    // The first \trowd gives 500 and 700, but a second definition inside the group just before
    // \row replaces it, so the row gets 1500 and 3000.
    QTest::newRow("definition repeated before row wins") << QByteArray("\\trowd\\cellx500\\cellx700\\pard\\intbl A\\cell B\\cell\\pard\\intbl{\\trowd\\cellx1500\\cellx3000\\row}\\pard After\\par")
                                                      << QStringList{kRow + "A\tB", "After"} << QList<int>{1500, 3000};
    // The row definition arrives only in the last paragraph before \row, after both cells' text
    // and among many words the record does not keep; the edges still come from the two \cellx
    // values.
    QTest::newRow("Word 2003: the definition in the row-end paragraph")
        << QByteArray("\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\intbl\\wrapdefault\\rin0\\lin0 \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
                      "A\\cell B\\cell \\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa200\\sl276\\slmult1\\widctlpar\\intbl\\wrapdefault\\rin0\\lin0 "
                      "{\\trowd \\irow0\\irowband0\\ltrrow\\ts11\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
                      "\\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 \\trbrdrh\\brdrs\\brdrw10 \\trbrdrv\\brdrs\\brdrw10 \\trftsWidth1"
                      "\\trautofit1\\trpaddl108\\trpaddr108\\trpaddfl3\\trpaddfr3\\tblind0\\tblindtype3 \\clvertalt\\clbrdrt\\brdrs\\brdrw10 "
                      "\\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 \\cltxlrtb\\clftsWidth3\\clwWidth4788"
                      "\\clshdrawnil \\cellx4680\\clvertalt\\cellx9468\\row }\\pard\\plain After\\par")
        << QStringList{kRow + "A\tB", "After"} << QList<int>{4680, 9468};
    // Edges given as 3000 then 1500 are sorted, so the row's first edge is 1500.
    QTest::newRow("definition only before row") << QByteArray("\\pard\\intbl A\\cell B\\cell{\\trowd\\cellx3000\\cellx1500\\row}")
                                              << QStringList{kRow + "A\tB"} << QList<int>{1500, 3000};
    // A \par inside a cell's group stays within the row, and the second cell is empty, so the
    // row's text ends with a tab.
    QTest::newRow("cell text in groups, mark after the group") << QByteArray("{\\trowd\\cellx1000\\cellx2000\\intbl{{\\pard\\intbl A\\par}\\cell}{\\cell}\\intbl\\row}{\\pard B\\par}")
                                                             << QStringList{kRow + "A\t", "B"} << QList<int>{1000, 2000};
    // With no \cellx the reader spreads three cells evenly: the last edge is 9070 and the first
    // two are its thirds rounded down, 3023 and 6046.
    QTest::newRow("no definition: equal widths") << QByteArray("\\pard\\intbl A\\cell B\\cell C\\cell\\row")
                                               << QStringList{kRow + "A\tB\tC"} << QList<int>{3023, 6046, 9070};
    // Cells past the last edge get edges that continue the last step: 1800 - 1000 = 800, so C and
    // D end at 2600 and 3400.
    QTest::newRow("more cells than edges") << QByteArray("\\trowd\\cellx1000\\cellx1800\\pard\\intbl A\\cell B\\cell C\\cell D\\cell\\row")
                                         << QStringList{kRow + "A\tB\tC\tD"} << QList<int>{1000, 1800, 2600, 3400};
    // Unused edges stay in the record even though the text has one cell and no tab.
    QTest::newRow("fewer cells than edges") << QByteArray("\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl A\\cell\\row")
                                          << QStringList{kRow + "A"} << QList<int>{1000, 2000, 3000};
    // Empty cells still count, so four cells with only the second filled read as tab, B, tab, tab.
    QTest::newRow("empty cells") << QByteArray("\\trowd\\cellx1\\cellx2\\cellx3\\cellx4\\pard\\intbl\\cell B\\cell\\cell\\cell\\row")
                               << QStringList{kRow + "\tB\t\t"} << QList<int>{1, 2, 3, 4};
    // The duplicate 2000 is dropped after sorting, leaving two edges for two cells.
    QTest::newRow("edges sorted and de-duplicated") << QByteArray("\\trowd\\cellx2000\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row")
                                                  << QStringList{kRow + "A\tB"} << QList<int>{1000, 2000};
    // \clmgf marks the cell ending at 1000 as the first of a merge and both \clmrg cells join it;
    // edges 1000 and 2000 vanish so B's cell reaches 2500, and the merged cells' empty texts add
    // no tabs.
    QTest::newRow("merged cells") << QByteArray("\\trowd\\cellx500\\clmgf\\cellx1000\\clmrg\\cellx2000\\clmrg\\cellx2500\\cellx3000"
                                                "\\pard\\intbl A\\cell B\\cell\\cell\\cell D\\cell\\row")
                                << QStringList{kRow + "A\tB\tD"} << QList<int>{500, 2500, 3000};
    // A paragraph break inside a cell becomes U+2028 in the row's text, so the whole row stays one
    // paragraph.
    QTest::newRow("two paragraphs in a cell") << QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\par B\\cell C\\par\\cell\\row")
                                            << QStringList{kRow + u"A\u2028B\tC"_qs} << QList<int>{1000, 2000};
    // Because tabs separate cells, a tab inside a cell's text is read as a space.
    QTest::newRow("tab in a cell is a space") << QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\tab B\\cell C\\cell\\row")
                                            << QStringList{kRow + "A B\tC"} << QList<int>{1000, 2000};
    // A second-level table makes no rows of its own: its cells' text joins the outer cell with a
    // space after each, z follows on a new line in that cell, and the outer row keeps its own two
    // edges.
    QTest::newRow("nested table flattened") << QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell\\pard\\intbl\\itap2 x\\nestcell y\\nestcell"
                                                        "{\\*\\nesttableprops\\trowd\\cellx500\\cellx900\\nestrow}{\\nonesttables\\par}"
                                                        "\\pard\\intbl\\itap1 z\\cell\\row")
                                          << QStringList{kRow + u"A\tx y \u2028z"_qs} << QList<int>{1000, 2000};
    // A row with no cell text still makes an empty row paragraph that keeps its edges.
    QTest::newRow("row with no cells") << QByteArray("\\trowd\\cellx1000\\cellx2000\\row\\pard After\\par")
                                     << QStringList{kRow, "After"} << QList<int>{1000, 2000};
    // A \row with no row definition and no \intbl only ends a paragraph; no row results, and the
    // empty edges column makes readsRows stop after the text check.
    QTest::newRow("stray row mark ends a paragraph") << QByteArray("One\\row Two\\par")
                                                   << QStringList{"One", "Two"} << QList<int>{};
    // The input ends with \row and no \par, and the row still closes as its own paragraph after
    // Before.
    QTest::newRow("table at the end without a paragraph") << QByteArray("\\pard Before\\par\\trowd\\cellx1000\\pard\\intbl A\\cell\\row")
                                                        << QStringList{"Before", kRow + "A"} << QList<int>{1000};
    // Cells not closed by \row are closed by the \pard\par that follows, and that \par yields no
    // extra empty paragraph.
    QTest::newRow("cells without a row mark") << QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\pard\\par Next\\par")
                                            << QStringList{kRow + "A\tB", "Next"} << QList<int>{1000, 2000};
    // A \pard without \intbl likewise ends the open row before its text.
    QTest::newRow("cells without a row mark, then text") << QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\pard Next\\par")
                                                       << QStringList{kRow + "A\tB", "Next"} << QList<int>{1000, 2000};
    // A \par inside \intbl with no \cell still makes a one-cell row.
    QTest::newRow("row paragraph followed by text") << QByteArray("\\trowd\\cellx1000\\pard\\intbl A\\par\\pard Next\\par")
                                                  << QStringList{kRow + "A", "Next"} << QList<int>{1000};
    // \cell after a row definition makes a row even without \intbl.
    QTest::newRow("cells without intbl") << QByteArray("\\trowd\\cellx1000\\cellx2000 A\\cell B\\cell\\row")
                                       << QStringList{kRow + "A\tB"} << QList<int>{1000, 2000};
    // Edge values are clamped to 0..31680 and then sorted, giving 0 and 31680.
    QTest::newRow("absurd edges clamp") << QByteArray("\\trowd\\cellx99999999\\cellx-5\\pard\\intbl A\\cell B\\cell\\row")
                                      << QStringList{kRow + "A\tB"} << QList<int>{0, 31680};
    // Each \row gives its own row paragraph; the closing \pard\par gives the empty last paragraph,
    // and the edges checked are the first row's.
    QTest::newRow("consecutive rows") << QByteArray("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A1\\cell B1\\cell\\row"
                                                  "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A2\\cell B2\\cell\\row\\pard\\par")
                                    << QStringList{kRow + "A1\tB1", kRow + "A2\tB2", ""} << QList<int>{1000, 2000};
}

void RtfTablesTest::readsRows() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, edges);
    const Loaded l = load(rtf(body));
    QVERIFY(l.result.ok);
    QCOMPARE(rowsAndParagraphs(*l.doc), expected);
    // Cases with no row expected pass an empty edges list, and firstRow would give -1 for them, so
    // the record checks are skipped.
    if (edges.isEmpty()) return;
    const PARAFORMAT2 pf = paraAt(*l.doc, firstRow(*l.doc));
    QCOMPARE(edgesOf(pf), edges);
    // A row paragraph must carry no list numbering.
    QCOMPARE(int(pf.wNumbering), int(PFN_NONE));
}

void RtfTablesTest::rowProperties_data() {
    QTest::addColumn<QByteArray>("definition");  // up to the second cell's \\cellx
    QTest::addColumn<QList<int>>("record");      // as rowRecord gives it, without the edges

    // Each expected record starts with the table bit from wEffects, as rowRecord keeps it.
    const int row = PFE_TABLE;
    // \trleft-108 becomes the start indent, \trgaph108 the offset, and a positive \trrh400 an
    // at-least height of 400.
    QTest::newRow("left edge, gap, at least height")
        << QByteArray("\\trowd\\trgaph108\\trleft-108\\trrh400\\cellx1000") << QList<int>{row, -108, 108, 400, LS_ATLEAST, 0, 0, PFA_CENTER};
    // Cell padding with unit 3 overrides the row's: the 60 from \clpadl becomes the offset, not
    // the row's 20.
    QTest::newRow("cell padding for a gap") << QByteArray("\\trowd\\trpaddl20\\trpaddfl3\\clpadl60\\clpadfl3\\cellx1000")
                                            << QList<int>{row, 0, 60, 0, LS_SINGLE, 0, 0, PFA_CENTER};
    // \trgaph0 sets the offset to 0, and \trpaddl108 with no unit word leaves it there.
    QTest::newRow("gap before padding") << QByteArray("\\trowd\\trgaph0\\trpaddl108\\cellx1000")
                                        << QList<int>{row, 0, 0, 0, LS_SINGLE, 0, 0, PFA_CENTER};
    // A negative \trrh gives an exact height of its magnitude, 300.
    QTest::newRow("exact height") << QByteArray("\\trowd\\trrh-300\\cellx1000") << QList<int>{row, 0, 0, 300, LS_EXACTLY, 0, 0, PFA_CENTER};
    // All four sides on the first cell plus a right side on the second set every border bit,
    // inside included; the width kept is the largest given, 20.
    QTest::newRow("every cell border")
        << QByteArray("\\trowd\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrdb\\brdrw5\\clbrdrr\\brdrs\\brdrw10\\cellx1000"
                      "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw20")
        << QList<int>{row, 0, 0, 0, LS_SINGLE, PFBRD_LEFT | PFBRD_RIGHT | PFBRD_TOP | PFBRD_BOTTOM | PFBRD_INSIDE, 20, PFA_CENTER};
    // Bottom borders with no \brdrw get width 15.
    QTest::newRow("bottom border of cells only")
        << QByteArray("\\trowd\\clbrdrb\\brdrs\\cellx1000\\clbrdrb\\brdrs")
        << QList<int>{row, 0, 0, 0, LS_SINGLE, PFBRD_BOTTOM, 15, PFA_CENTER};
    // The only right border sits on the first of the two cells, between them, so it counts as
    // inside, width 8.
    QTest::newRow("a cell's right border is inside")
        << QByteArray("\\trowd\\clbrdrr\\brdrs\\brdrw8\\cellx1000")
        << QList<int>{row, 0, 0, 0, LS_SINGLE, PFBRD_INSIDE, 8, PFA_CENTER};
    // Top, inner horizontal and inner vertical row borders give TOP, BOTTOM and INSIDE; \brdrnone
    // on the left adds nothing, and the width is the largest, 30.
    QTest::newRow("row borders")
        << QByteArray("\\trowd\\trbrdrt\\brdrs\\brdrw10\\trbrdrh\\brdrs\\trbrdrv\\brdrs\\brdrw30\\trbrdrl\\brdrnone\\cellx1000")
        << QList<int>{row, 0, 0, 0, LS_SINGLE, PFBRD_TOP | PFBRD_BOTTOM | PFBRD_INSIDE, 30, PFA_CENTER};
    // \brdrnone and \brdrtbl set no border bit and leave width 0, even after \brdrw10.
    QTest::newRow("no border") << QByteArray("\\trowd\\clbrdrt\\brdrnone\\brdrw10\\clbrdrl\\brdrtbl\\cellx1000")
                               << QList<int>{row, 0, 0, 0, LS_SINGLE, 0, 0, PFA_CENTER};
    // Gap, left edge and height clamp to 31680 in magnitude, the height taken as exact from its
    // sign, and a border width clamps to 255.
    QTest::newRow("absurd values clamp") << QByteArray("\\trowd\\trgaph99999999\\trleft-99999999\\trrh-99999999\\clbrdrt\\brdrs\\brdrw99999\\cellx1000")
                                         << QList<int>{row, -31680, 31680, 31680, LS_EXACTLY, PFBRD_TOP, 255, PFA_CENTER};
}

void RtfTablesTest::rowProperties() {
    QFETCH(QByteArray, definition);
    QFETCH(QList<int>, record);
    // The row's alignment is its first cell's; a paragraph's own line spacing gives way to the row height.
    const Loaded l = load(rtf(definition + "\\cellx2000\\pard\\intbl\\qc\\sl600\\slmult1 A\\cell\\pard\\intbl\\qr B\\cell\\row"));
    QCOMPARE(rowsAndParagraphs(*l.doc), QStringList{kRow + "A\tB"});
    // mid cuts off the edges, 1000 and 2000 in every case since each definition holds one
    // \cellx1000, so only the eight fixed fields are compared.
    QCOMPARE(rowRecord(paraAt(*l.doc, 0)).mid(0, record.size()), record);
    // Qt's geometry takes none of them for the lines: the layout places the cells.
    const QTextBlockFormat qt = l.doc->begin().blockFormat();
    QCOMPARE(qt.lineHeightType(), int(QTextBlockFormat::SingleHeight));
    QCOMPARE(qt.leftMargin(), 0.0);
    QCOMPARE(qt.textIndent(), 0.0);
}

void RtfTablesTest::cellsKeepFormattingLinksAndPictures() {
    // The picture bytes come from the test data and go into the RTF as hex, so the loaded picture
    // can be compared byte for byte.
    const QByteArray png = readFile(QStringLiteral(QX_TEST_DATA_DIR "/rtf/interop/pic.png"));
    QVERIFY(!png.isEmpty());
    const Loaded l = load(rtf("\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl{\\b Bold}\\cell "
                              "{\\field{\\*\\fldinst{HYPERLINK \"http://example.cz/\"}}{\\fldrslt{\\ul Link}}}\\cell "
                              "{\\pict\\pngblip\\picw12\\pich8 " + png.toHex() + "}\\cell\\row"));
    const QTextDocument& doc = *l.doc;
    // The picture is one U+FFFC character, the whole text of the third cell.
    QCOMPARE(rowsAndParagraphs(doc), QStringList{kRow + u"Bold\tLink\t\uFFFC"_qs});
    // Offset 0 is the B of Bold; offset 4 is the tab that ends the first cell.
    QVERIFY(hasEffect(charAt(doc, 0), CFE_BOLD));
    QVERIFY(!hasEffect(charAt(doc, 4), CFE_BOLD));  // the cell mark ends nothing but the cell
    // The field's result text becomes an anchor carrying the field's target.
    QVERIFY(qtFormatAt(doc, find(doc, u"Link"_qs)).isAnchor());
    QCOMPARE(qtFormatAt(doc, find(doc, u"Link"_qs)).anchorHref(), u"http://example.cz/"_qs);
    QCOMPARE(picturesIn(doc).size(), 1);
    QCOMPARE(picturesIn(doc).front().data, png);

    // The same after our writer and reader.
    const Loaded back = load(written(doc));
    QCOMPARE(rowsAndParagraphs(*back.doc), rowsAndParagraphs(doc));
    QVERIFY(hasEffect(charAt(*back.doc, 0), CFE_BOLD));
    QCOMPARE(qtFormatAt(*back.doc, find(*back.doc, u"Link"_qs)).anchorHref(), u"http://example.cz/"_qs);
    // The link must not spread to another cell's text on rewrite.
    QVERIFY(!qtFormatAt(*back.doc, find(*back.doc, u"Bold"_qs)).isAnchor());
    QCOMPARE(picturesIn(*back.doc).front().data, png);
}

void RtfTablesTest::hostileRowsStayBounded_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("maxTabs");
    // A hundred thousand cells in one row give at most 31 tabs, so the cell count is capped
    // instead of growing with the input.
    QTest::newRow("a hundred thousand cells") << "\\pard\\intbl " + QByteArray("x\\cell ").repeated(100000) + "\\row" << 31;
    // Edges past the limit are dropped without error, and the single cell gives no tab.
    QTest::newRow("a hundred thousand edges") << "\\trowd" + QByteArray("\\cellx7").repeated(100000) + "\\pard\\intbl A\\cell\\row" << 0;
    QTest::newRow("cell marks without text") << "\\pard\\intbl " + QByteArray("\\cell").repeated(100000) + " end\\row" << 31;
    // Paragraph marks inside a cell become line breaks, not tabs.
    QTest::newRow("paragraph marks in a cell") << "\\pard\\intbl " + QByteArray("\\par").repeated(100000) + " end\\cell\\row" << 0;
    // Five hundred nested second-level rows read as text with no tab, since nested cells do not
    // separate outer cells.
    QTest::newRow("deeply nested rows") << QByteArray("\\pard\\intbl\\itap2 ") + QByteArray("{\\nestcell\\nestrow").repeated(500) + "\\cell\\row" << 0;
    // Table words out of order and outside any row must not fail the load.
    QTest::newRow("border words without a row") << QByteArray("\\brdrs\\brdrw99\\brdrnone\\clbrdrb\\cellx-1\\trowd\\row\\cell\\nestrow text") << 0;
    // Page, section and column breaks inside a row add no cells: two cells give at most one tab.
    QTest::newRow("breaks inside a row") << QByteArray("\\trowd\\cellx100\\cellx200\\pard\\intbl A\\page B\\sect\\cell C\\column\\cell\\row") << 1;
    QTest::newRow("pictures around a cell mark")
        << QByteArray("\\trowd\\cellx100\\cellx200\\pard\\intbl{\\nonshppict{\\pict\\pngblip 00}}\\cell{\\*\\shppict{\\pict\\pngblip 00}}\\cell\\row") << 1;
    // The input ends inside an open cell and group, and the load still succeeds.
    QTest::newRow("file ends in a cell") << QByteArray("\\trowd\\cellx100\\pard\\intbl A\\cell B{\\b C") << 1;
}

void RtfTablesTest::hostileRowsStayBounded() {
    QFETCH(QByteArray, body);
    QFETCH(int, maxTabs);
    const Loaded l = load(rtf(body));
    QVERIFY(l.result.ok);
    for (QTextBlock b = l.doc->begin(); b.isValid(); b = b.next()) {
        // Every paragraph is checked, not only rows, so a stray tab anywhere fails the case.
        QVERIFY(b.text().count(u'\t') <= maxTabs);
        QVERIFY(!b.text().contains(QChar(0xFDEF)));  // the reader's own cell marks never stay
        const PARAFORMAT2 pf = paraFormatFrom(b.blockFormat());
        QVERIFY(pf.cTabCount <= MAX_TAB_STOPS);
        // No paragraph grows longer than the input that made it.
        QVERIFY(b.length() <= body.size());
    }
    // The whole document stays under 800000 characters whatever the repetition count.
    QVERIFY(l.doc->characterCount() < 800000);
    // Whatever was read, written and read again holds the same text.
    const Loaded back = load(written(*l.doc));
    QCOMPARE(paragraphs(*back.doc), paragraphs(*l.doc));
}

void RtfTablesTest::fixturesSurviveRoundTrip_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("twoParagraphs");  // the cell of two paragraphs, as each program wrote it
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QList<int>>("headerBorders");
    // The cell's two paragraphs read as one cell text joined by U+2028.
    const QString two = u"První odstavec.\u2028Druhý odstavec."_qs;
    const QList<int> all{PFBRD_LEFT | PFBRD_RIGHT | PFBRD_TOP | PFBRD_BOTTOM | PFBRD_INSIDE};
    // This fixture's header row has all five border bits, and its bold figure and link are kept.
    QTest::newRow("LibreOffice 7.4") << u"table-libreoffice.rtf"_qs << two << true << true << all;
    // AbiWord writes an empty paragraph before the cell's two and drops the bold text and the link.
    QTest::newRow("AbiWord 3.0") << u"table-abiword.rtf"_qs << u"\u2028"_qs + two << false << false << all;
    // This fixture gives the header row only a bottom border.
    QTest::newRow("pandoc 2.17") << u"table-pandoc.rtf"_qs << two << true << true << QList<int>{PFBRD_BOTTOM};
}

void RtfTablesTest::fixturesSurviveRoundTrip() {
    QFETCH(QString, file);
    QFETCH(QString, twoParagraphs);
    QFETCH(bool, bold);
    QFETCH(bool, link);
    QFETCH(QList<int>, headerBorders);
    const Loaded original = load(readFile(QStringLiteral(QX_TEST_DATA_DIR "/rtf/interop/") + file));
    QVERIFY(original.result.ok);
    const QTextDocument& doc = *original.doc;

    QStringList rows;
    for (const QString& p : rowsAndParagraphs(doc))
        if (p.startsWith(kRow)) rows.append(p.mid(kRow.size()));
    const QStringList expected{u"Zboží\tPočet\tPoznámka"_qs, u"Židle\t12\t"_qs + twoParagraphs, u"Stůl\t\tViz katalog"_qs};
    QCOMPARE(rows, expected);
    // The closing paragraph after the table must stay outside it.
    QVERIFY(rowsAndParagraphs(doc).contains(u"S pozdravem"_qs));
    const int first = firstRow(doc);
    // Each of the three rows has three edges, one per cell.
    for (int i = first; i < first + 3; ++i) QCOMPARE(paraAt(doc, i).cTabCount, std::int16_t(3));
    QCOMPARE(int(paraAt(doc, first).wBorders), headerBorders.front());
    // A header with any border must also carry a nonzero width.
    if (headerBorders.front()) QVERIFY(paraAt(doc, first).wBorderWidth > 0);
    // The bold check follows the data column, so a fixture that lost its bold is expected to stay
    // without it.
    QCOMPARE(hasEffect(charAt(doc, find(doc, u"12"_qs)), CFE_BOLD), bold);
    QVERIFY(!hasEffect(charAt(doc, find(doc, u"Židle"_qs)), CFE_BOLD));
    QCOMPARE(qtFormatAt(doc, find(doc, u"katalog"_qs)).isAnchor(), link);

    // Written and read back: every cell's text in the same row and cell, the row records equal.
    const Loaded back = load(written(doc));
    QCOMPARE(rowsAndParagraphs(*back.doc), rowsAndParagraphs(doc));
    // Blocks are paired by position; the comparison just before has shown both documents have the
    // same rows in the same places.
    for (QTextBlock a = doc.begin(), b = back.doc->begin(); a.isValid() && b.isValid(); a = a.next(), b = b.next())
        if (isTableRow(a.blockFormat()))
            QCOMPARE(rowRecord(paraFormatFrom(b.blockFormat())), rowRecord(paraFormatFrom(a.blockFormat())));
    QCOMPARE(hasEffect(charAt(*back.doc, find(*back.doc, u"12"_qs)), CFE_BOLD), bold);
    QCOMPARE(qtFormatAt(*back.doc, find(*back.doc, u"katalog"_qs)).isAnchor(), link);
}

void RtfTablesTest::writesRowsForOtherReaders() {
    const Loaded l = load(rtf("\\pard Before\\par\\trowd\\trgaph108\\trleft-108\\trrh-400\\clbrdrt\\brdrs\\brdrw10\\cellx1000"
                              "\\clbrdrt\\brdrs\\brdrw10\\cellx2000\\pard\\intbl\\qc A1\\cell B1\\cell\\row"
                              "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A2\\cell\\cell\\row"));
    // The two rows keep their own definitions: the first its gap, left edge, height and top
    // borders, the second only its edges.
    QCOMPARE(rowsAndParagraphs(*l.doc), (QStringList{"Before", kRow + "A1\tB1", kRow + "A2\t"}));
    const QByteArray out = written(*l.doc);
    // The first row is written back exactly as it was given, definition before the cells and
    // "\r\n" after \par and after \row.
    QVERIFY2(out.contains("Before\\par\r\n\\trowd\\trgaph108\\trleft-108\\trrh-400\\clbrdrt\\brdrs\\brdrw10\\cellx1000"
                          "\\clbrdrt\\brdrs\\brdrw10\\cellx2000\\pard\\intbl\\qc A1\\cell B1\\cell\\row\r\n"),
             out.constData());
    // A row with no gap or left edge is still written with \trgaph0\trleft0, and the document's
    // closing brace follows the last \row.
    QVERIFY2(out.contains("\\trowd\\trgaph0\\trleft0\\cellx1000\\cellx2000\\pard\\intbl A2\\cell\\cell\\row\r\n}"), out.constData());

    // A row holding more cells than edges gets edges for all of them.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("a\tb\tc"));
    PARAFORMAT2 pf;
    // Both the table bit and the tab stops are masked in, so applyParaFormat sets both on the
    // block format.
    pf.dwMask = PFM_TABLE | PFM_TABSTOPS;
    pf.wEffects = PFE_TABLE;
    pf.cTabCount = 1;
    pf.rgxTabs[0] = 1000;
    QTextBlockFormat format = cursor.blockFormat();
    applyParaFormat(pf, format);
    cursor.setBlockFormat(format);
    const QByteArray synthesized = written(doc);
    // The missing edges continue by the first edge's width, 1000, giving 2000 and 3000.
    QVERIFY2(synthesized.contains("\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl"), synthesized.constData());
    QVERIFY2(synthesized.contains(" a\\cell b\\cell c\\cell\\row"), synthesized.constData());
    // Even past the widest edge a row can hold, each cell gets an edge of its own.
    pf.rgxTabs[0] = 31680;
    applyParaFormat(pf, format);
    cursor.setBlockFormat(format);
    const QByteArray atTheEdge = written(doc);
    // Past 31680 each further cell's edge is one more than the one before, 31681 and 31682.
    QVERIFY2(atTheEdge.contains("\\cellx31680\\cellx31681\\cellx31682\\pard\\intbl"), atTheEdge.constData());
}

void RtfTablesTest::writesPartOfARowAsARow() {
    const Loaded l = load(rtf("\\trowd\\trleft-100\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl A1\\cell B1\\cell C1\\cell\\row\\pard After\\par"));
    const QTextDocument& doc = *l.doc;
    // In "A1\tB1\tC1" the match starts at 4, so b1 is 3, the B of the second cell.
    const int b1 = find(doc, u"1\tC1"_qs) - 1;  // inside the second cell's text
    struct Case {
        int from, to;
        QStringList rows;
        QList<int> edges;
        // The start indent expected of the written row.
        int left;
    };
    const Case cases[] = {
        {b1 + 1, find(doc, u"After"_qs) + 2, {kRow + "1\tC1", "Af"}, {2000, 3000}, 1000},
        {1, b1 + 1, {kRow + "1\tB"}, {1000, 2000}, -100},
        {find(doc, u"C1"_qs), find(doc, u"C1"_qs) + 1, {kRow + "C"}, {3000}, 2000},
    };
    for (const Case& c : cases) {
        const Loaded part = load(written(doc, c.from, c.to));
        QCOMPARE(rowsAndParagraphs(*part.doc), c.rows);
        QCOMPARE(edgesOf(paraAt(*part.doc, 0)), c.edges);
        QCOMPARE(paraAt(*part.doc, 0).dxStartIndent, c.left);
    }
}

void RtfTablesTest::tabMovesBetweenCells() {
    auto e = enginetest::engineWithRtf(rtf("\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl A1\\cell B1\\cell C1\\cell\\row\\pard After\\par"));
    // The row reads as one paragraph, its cells apart by tabs, with \r before After.
    QCOMPARE(enginetest::text(*e), QStringLiteral("A1\tB1\tC1\rAfter"));
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Only Tab carries the tab character as its text, as a real key press would; Backtab
        // carries none.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Tab ? QStringLiteral("\t") : QString());
        QApplication::sendEvent(e.get(), &event);
        return e->exGetSel();
    };
    e->setSel(1, 1);
    // From inside A1, Tab goes to the start of the next cell, just after the tab at 2.
    QCOMPARE(press(Qt::Key_Tab), (CHARRANGE{3, 3}));
    QCOMPARE(press(Qt::Key_Tab), (CHARRANGE{6, 6}));
    // The last cell: a new row of as many cells, the caret in its first; one undo takes it away.
    QCOMPARE(press(Qt::Key_Tab), (CHARRANGE{9, 9}));
    // The new row is inserted after the old one and before After, holding two tabs for three empty
    // cells.
    QCOMPARE(enginetest::text(*e), QStringLiteral("A1\tB1\tC1\r\t\t\rAfter"));
    // The new row copies the old row's record.
    QCOMPARE(rowRecord(paraAt(*e->document(), 1)), rowRecord(paraAt(*e->document(), 0)));
    e->undo();
    e->setSel(7, 8);                                  // a selection in the last cell
    // Shift+Tab from inside the third cell goes to the start of the second, at 3.
    QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), (CHARRANGE{3, 3}));
    QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), (CHARRANGE{0, 0}));
    QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), (CHARRANGE{0, 0}));  // the first cell: nothing
    e->setSel(3, 3);                                                          // at a cell's start
    // At the start of the second cell Shift+Tab still moves to the previous cell instead of
    // staying put.
    QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier), (CHARRANGE{0, 0}));
    QCOMPARE(enginetest::text(*e), QStringLiteral("A1\tB1\tC1\rAfter"));  // no tab typed anywhere
    e->setSel(12, 12);  // outside the table Tab types a tab
    press(Qt::Key_Tab);
    // Position 12 lies between Aft and er, so the tab goes there and the caret moves on to 13.
    QCOMPARE(e->exGetSel(), (CHARRANGE{13, 13}));
    QCOMPARE(enginetest::text(*e), QStringLiteral("A1\tB1\tC1\rAft\ter"));
}

// Enter in a cell starts a new line in it; at the end of a row that ends the document it leads out
// of the table into an ordinary paragraph.
void RtfTablesTest::enterInARow() {
    auto e = enginetest::engineWithRtf(rtf("\\trowd\\trgaph50\\cellx1000\\cellx2000\\pard\\intbl A1\\cell B1\\cell\\row\\pard After\\par"));
    const QTextDocument& doc = *e->document();
    // The row's record is kept before any key so it can be compared after both edits.
    const PARAFORMAT2 record = paraAt(doc, 0);
    e->setSel(4, 4);
    // Enter at 4, between B and 1, puts a \v inside the cell, so the block count stays at two.
    QTest::keyClick(e.get(), Qt::Key_Return);
    QCOMPARE(enginetest::text(*e), u"A1\tB\v1\rAfter"_qs);
    QCOMPARE(doc.blockCount(), 2);
    e->setSel(6, 6);  // the end of the row's last cell, text follows the table
    QTest::keyClick(e.get(), Qt::Key_Return);
    // At the row's end a line break is added in the last cell too, because After still follows the
    // table.
    QCOMPARE(enginetest::text(*e), u"A1\tB\v1\v\rAfter"_qs);
    // Neither Enter changes the row's record.
    QCOMPARE(rowRecord(paraAt(doc, 0)), rowRecord(record));

    auto last = enginetest::engineWithRtf(rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl A1\\cell B1\\cell\\row"));
    // This row ends the document, so its text is the whole text.
    QCOMPARE(enginetest::text(*last), u"A1\tB1"_qs);
    last->setSel(5, 5);
    // Enter at 5, the end of the last cell, starts an ordinary paragraph, and the typed text goes
    // into it.
    QTest::keyClick(last.get(), Qt::Key_Return);
    QTest::keyClicks(last.get(), u"Dale"_qs);
    QCOMPARE(enginetest::text(*last), u"A1\tB1\rDale"_qs);
    QVERIFY(isTableRow(last->document()->firstBlock().blockFormat()));
    QVERIFY(!isTableRow(last->document()->lastBlock().blockFormat()));
    // The new paragraph takes no edges from the row.
    QCOMPARE(paraAt(*last->document(), 1).cTabCount, 0);
}

QX_REGISTER_TEST(RtfTablesTest)
#include "tst_rtftables.moc"
