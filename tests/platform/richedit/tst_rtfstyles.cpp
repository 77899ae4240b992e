// Headings and paragraph styles, and the character effects beyond bold, italic and underline:
// read from other word processors' files, kept through editing, written back and read again.
#include "tests/platform/richedit/engine_fixture.h"
#include "tests/platform/rtf/tst_rtfsupport.h"
#include "tests/support/testregistry.h"

#include "platform/richtext/stylesheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace richedit;
using namespace rtftest;
using namespace enginetest;

namespace {

// Empty when the document has no style sheet or the paragraph's `sStyle` has no entry in it.
QString styleName(const QTextDocument& doc, const QTextBlock& block) {
    const auto sheet = StyleSheet::of(doc);
    const ParagraphStyle* style = sheet ? sheet->find(paraFormatFrom(block.blockFormat()).sStyle) : nullptr;
    return style ? style->name : QString();
}

// Writes the whole document with objects included and reads the result back.
Loaded roundTrip(const QTextDocument& doc) { return load(writeRtf(doc, 0, -1, RtfObjects::Include)); }

// "text|level|style name" for every non-empty paragraph.
QStringList headings(const QTextDocument& doc) {
    // Empty paragraphs are skipped. Each line joins the text, `bOutlineLevel` and style name with
    // "|".
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty())
            out << QStringLiteral("%1|%2|%3").arg(b.text()).arg(paraFormatFrom(b.blockFormat()).bOutlineLevel).arg(styleName(doc, b));
    return out;
}

// Saves through `streamOut` into a byte array, SF_RTF unless told otherwise. `const_cast` is
// needed because `streamOut` takes a non-const engine.
QByteArray saved(const Engine& e, std::uint32_t format = SF_RTF) {
    QByteArray out;
    EDITSTREAM stream = streamInto(out);
    const_cast<Engine&>(e).streamOut(format, stream);
    return out;
}

// `SFF_SELECTION` makes the stream replace the current selection instead of the whole text.
void streamSelection(Engine& e, const QByteArray& rtf) {
    EDITSTREAM in = streamFrom(rtf);
    e.streamIn(SF_RTF | SFF_SELECTION, in);
}

// Sends only a key press, no release. `text` carries the character that printable keys insert.
void key(Engine& e, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&e, &press);
}

// The whole document through format-range into a PDF page, rasterised again by poppler; a null
// image when pdftoppm is missing.
QImage printedPdf(Engine& e, const QString& path) {
    {
        // The inner scope destroys painter and writer, which finishes the PDF before pdftoppm
        // reads it.
        QPdfWriter pdf(path);
        pdf.setResolution(1200);
        QPainter painter(&pdf);
        // The page rectangle is in twips: 1440 · 6 by 1440 · 3, a 6 × 3 inch area.
        formatPage(e, painter, &pdf, {0, 0, 1440 * 6, 1440 * 3});
        e.formatRange(nullptr, false);
    }
    QProcess poppler;
    // `-singlefile` makes pdftoppm write exactly `path` plus ".png", which is loaded below.
    poppler.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), path, path});
    // A missing program, a run over 30 s or a failing exit gives a null image, and the caller then
    // skips the PDF comparison.
    if (!poppler.waitForFinished(30000) || poppler.exitCode() != 0) return {};
    return QImage(path + QStringLiteral(".png"));
}

// The whole document rendered through format-range onto a white page.
QImage printed(Engine& e) {
    // At 96 dpi the 6-inch width of the format rectangle is 576 pixels, so it fits the 600-pixel
    // page.
    QImage page(600, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(qRound(96 / 0.0254));
    page.setDotsPerMeterY(qRound(96 / 0.0254));
    QPainter painter(&page);
    formatPage(e, painter, &page, {0, 0, 1440 * 6, 1440 * 3});
    // The painter is ended before `formatRange(nullptr, false)`, so the image is complete when
    // returned.
    painter.end();
    e.formatRange(nullptr, false);
    return page;
}

const QString kStored = QStringLiteral("effects|underline|weight");

// The record fields this area keeps, of the character at `position`.
QString effectsAt(const QTextDocument& doc, int position) {
    // Only the stored effect bits, underline type and weight are compared. Effects and underline
    // are in hex, so two characters match exactly when their strings do.
    const CHARFORMAT2 cf = charAt(doc, position);
    return QStringLiteral("%1|%2|%3").arg(cf.dwEffects & kStoredCharEffects, 0, 16).arg(cf.bUnderlineType, 0, 16).arg(cf.wWeight);
}

}  // namespace

class TestRtfStyles : public QObject {
    Q_OBJECT

private slots:
    void headingsFromOtherWordProcessors_data();
    void headingsFromOtherWordProcessors();
    void effectsFromFiles_data();
    void effectsFromFiles();
    void smallDocuments_data();
    void smallDocuments();
    void writtenStyleSheet();
    void normalOfADocumentWithoutOne();
    void hostileStyleSheetsAreBounded_data();
    void hostileStyleSheetsAreBounded();
    void longChainsOfBasesKeepTheirFormat();
    void hiddenTextIsNeitherDrawnNorPrinted();
    void protectedTextRefusesEdits();
    void effectsKeptThroughEditing();
    void styleSheetThroughLoadPasteAndClear();
    void enterAfterHeadingStartsNextStyle();
};

// ---- files of other programs --------------------------------------------------------------------

void TestRtfStyles::headingsFromOtherWordProcessors_data() {
    // `h1` to `h3` and `body` are the style names expected before and after writing. Empty means
    // the file has no style sheet.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("h1");  // the style names the file gives its headings, as read and as written back
    QTest::addColumn<QString>("h2");
    QTest::addColumn<QString>("h3");
    QTest::addColumn<QString>("body");
    QTest::newRow("LibreOffice 7.4") << u"headings-libreoffice.rtf"_qs << u"Heading 1"_qs << u"Heading 2"_qs
                                     << u"Heading 3"_qs << u"Text Body"_qs;
    QTest::newRow("AbiWord 3.0") << u"headings-abiword.rtf"_qs << u"Heading 1"_qs << u"Heading 2"_qs << u"Heading 3"_qs
                                 << u"Normal"_qs;
    // pandoc gives levels without a style sheet; we write Word's heading styles for them.
    QTest::newRow("pandoc 2.17") << u"headings-pandoc.rtf"_qs << QString() << QString() << QString() << QString();
}

// Each row compares the ten-paragraph report of a file with the expected names, then again after
// writing it with our writer.
void TestRtfStyles::headingsFromOtherWordProcessors() {
    QFETCH(QString, file);
    QFETCH(QString, h1);
    QFETCH(QString, h2);
    QFETCH(QString, h3);
    QFETCH(QString, body);
    const Loaded original = load(readFile(QStringLiteral(QX_TEST_DATA_DIR "/rtf/interop/") + file));
    QVERIFY(original.result.ok);
    // Headings at levels 1, 2, 3, 3 and 2 alternate with body paragraphs at level 0.
    auto expected = [&](const QString& n1, const QString& n2, const QString& n3, const QString& nb) {
        return QStringList{u"Výroční zpráva|1|"_qs + n1, u"Úvodní odstavec zprávy s tučným slovem.|0|"_qs + nb,
                           u"Hospodaření|2|"_qs + n2,   u"Příjmy a výdaje za rok.|0|"_qs + nb,
                           u"Příjmy z prodeje|3|"_qs + n3, u"Prodej vzrostl o pět procent.|0|"_qs + nb,
                           u"Ostatní příjmy|3|"_qs + n3, u"Dotace a úroky.|0|"_qs + nb,
                           u"Výhled|2|"_qs + n2,         u"Příští rok očekáváme růst.|0|"_qs + nb};
    };
    // pandoc starts with the page's title.
    auto report = [](const QTextDocument& doc) {
        // Paragraphs before "Výroční zpráva" are dropped, so pandoc's title paragraph does not
        // shift the comparison.
        QStringList all = headings(doc);
        while (!all.isEmpty() && !all.front().startsWith(u"Výroční zpráva|"_qs)) all.removeFirst();
        return all;
    };
    QCOMPARE(report(*original.doc), expected(h1, h2, h3, body));

    const Loaded again = roundTrip(*original.doc);
    QVERIFY(again.result.ok);
    // For pandoc, the written copy must name its headings "heading 1"… and its body "Normal".
    if (h1.isEmpty()) QCOMPARE(report(*again.doc), expected(u"heading 1"_qs, u"heading 2"_qs, u"heading 3"_qs, u"Normal"_qs));
    else QCOMPARE(report(*again.doc), expected(h1, h2, h3, body));
    // The look of the text is the paragraphs' own: the heading stays bold and large.
    const int heading = find(*again.doc, u"Hospodaření"_qs);
    // Bold and the point size belong to the runs themselves, not only to the style, so they
    // survive the round trip.
    QVERIFY(hasEffect(charAt(*again.doc, heading), CFE_BOLD));
    QCOMPARE(charAt(*again.doc, heading).yHeight, charAt(*original.doc, find(*original.doc, u"Hospodaření"_qs)).yHeight);
    QCOMPARE(charAt(*again.doc, find(*again.doc, u"Dotace"_qs)).yHeight, charAt(*original.doc, find(*original.doc, u"Dotace"_qs)).yHeight);
}

void TestRtfStyles::effectsFromFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("libreOffice");  // LibreOffice keeps neither emboss, protection nor underline colours
    QTest::newRow("written by hand") << u"effects-source.rtf"_qs << false;
    QTest::newRow("LibreOffice 7.4") << u"effects-libreoffice.rtf"_qs << true;
}

// Each probe word must carry exactly its stored effects and underline in the file read, and
// compare equal after a round trip.
void TestRtfStyles::effectsFromFiles() {
    QFETCH(QString, file);
    QFETCH(bool, libreOffice);
    const Loaded original = load(readFile(QStringLiteral(QX_TEST_DATA_DIR "/rtf/interop/") + file));
    QVERIFY(original.result.ok);
    const QTextDocument& doc = *original.doc;
    QVERIFY2(paragraphs(doc).contains(u"Viditelný text skrytý text pokračuje."_qs), qPrintable(paragraphs(doc).join(u'|')));

    struct Probe {
        const char16_t* text;
        std::uint32_t effects;
        int underline;
    };
    // In the LibreOffice file, protection and emboss are expected as 0, as are the underline
    // colours below.
    const std::uint32_t protect = libreOffice ? 0 : CFE_PROTECTED;
    const std::uint32_t emboss = libreOffice ? 0 : CFE_EMBOSS;
    const Probe probes[] = {
        {u"skrytý", CFE_HIDDEN, 0},
        {u"Viditelný", 0, 0},
        {u"Kapitálky", CFE_SMALLCAPS, 0},
        {u"verzálky", CFE_ALLCAPS, 0},
        {u"obrys", CFE_OUTLINE, 0},
        {u"stín", CFE_SHADOW, 0},
        {u"Reliéf", emboss, 0},
        {u"rytina", CFE_IMPRINT, 0},
        {u"Dvojité", 0, CFU_UNDERLINEDOUBLE},
        {u"vlnité červené", 0, CFU_UNDERLINEWAVE | (libreOffice ? 0 : 6 << 4)},   // red
        {u"tečkované modré", 0, CFU_UNDERLINEDOTTED | (libreOffice ? 0 : 2 << 4)},  // blue
        {u"Chráněný", protect, 0},
        {u"volný", 0, 0},
    };
    const Loaded again = roundTrip(doc);
    for (const Probe& p : probes) {
        const QString text = QString::fromUtf16(p.text);
        const int at = find(doc, text);
        QVERIFY2(at >= 0, qPrintable(text));
        const CHARFORMAT2 cf = charAt(doc, at);
        // Only the effect bits in `kStoredCharEffects` are compared, so other effects such as bold
        // do not disturb the probes.
        QCOMPARE(cf.dwEffects & kStoredCharEffects, p.effects);
        QCOMPARE(int(cf.bUnderlineType), p.underline);
        QCOMPARE(effectsAt(*again.doc, find(*again.doc, text)), effectsAt(doc, at));
    }
    // Writing must keep every paragraph's level and style name as well.
    QCOMPARE(headings(*again.doc), headings(doc));
}

// ---- small documents ------------------------------------------------------------------------------

void TestRtfStyles::smallDocuments_data() {
    // A row gives the RTF, the probed text, the level, the style name and the masked effects. It
    // also gives the underline type, the weight and whether `CFE_BOLD` is set.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("probe");  // the text whose paragraph and characters are checked
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("style");
    QTest::addColumn<uint>("effects");
    QTest::addColumn<int>("underline");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("bold");

    // s1 is bold at level 0. s2 italic is based on s1. s3 and s4 are based on each other in a
    // loop. cs10 is a bold character style.
    const QByteArray sheet = "{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext0\\outlinelevel0\\b\\fs32 heading 1;}"
                             "{\\s2\\sbasedon1\\snext0\\i Lead;}{\\s3\\sbasedon4 Loop A;}{\\s4\\sbasedon3\\outlinelevel2 Loop B;}"
                             "{\\*\\cs10\\b Strong;}}";
    auto doc = [&](const QByteArray& body) { return "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}" + sheet + body + "}"; };
    // The sheet's `\outlinelevel0` reads as `bOutlineLevel` 1, so stored levels are the RTF level
    // plus one.
    QTest::newRow("style") << doc("\\pard\\s1 Title\\par") << u"Title"_qs << 1 << u"heading 1"_qs << 0u << 0 << 700 << true;
    // s2 names only italic, but through its base s1 it inherits level 1 and bold at 700.
    QTest::newRow("based on a heading") << doc("\\pard\\s2 Lead\\par") << u"Lead"_qs << 1 << u"Lead"_qs << 0u << 0 << 700 << true;
    // The paragraph's own `\outlinelevel2` (3 stored) overrides the style's level 1 while keeping
    // its style and bold.
    QTest::newRow("own level wins") << doc("\\pard\\s1\\outlinelevel2 Sub\\par") << u"Sub"_qs << 3 << u"heading 1"_qs << 0u << 0 << 700 << true;
    // Levels 9, 12 and -1 all store 0, as body text.
    QTest::newRow("level 9 is body text") << doc("\\pard\\s1\\outlinelevel9 Body\\par") << u"Body"_qs << 0 << u"heading 1"_qs << 0u << 0 << 700 << true;
    QTest::newRow("level 12") << doc("\\pard\\outlinelevel12 Body\\par") << u"Body"_qs << 0 << u"Normal"_qs << 0u << 0 << 400 << false;
    QTest::newRow("level -1") << doc("\\pard\\outlinelevel-1 Body\\par") << u"Body"_qs << 0 << u"Normal"_qs << 0u << 0 << 400 << false;
    // s3 takes level 3 from s4 despite the loop between their bases. Neither is bold, so the
    // weight is 400.
    QTest::newRow("based-on cycle") << doc("\\pard\\s3 Loop\\par") << u"Loop"_qs << 3 << u"Loop A"_qs << 0u << 0 << 400 << false;
    // `\s77` is not in the sheet, so the paragraph falls back to Normal at level 0.
    QTest::newRow("missing style") << doc("\\pard\\s77 Lost\\par") << u"Lost"_qs << 0 << u"Normal"_qs << 0u << 0 << 400 << false;
    // The character style makes the run bold without changing the paragraph's style or level.
    QTest::newRow("character style") << doc("\\pard{\\cs10 Strong}\\par") << u"Strong"_qs << 0 << u"Normal"_qs << 0u << 0 << 700 << true;
    // An entry without `\s` is taken as s0, so s1 based on 0 inherits its bold.
    QTest::newRow("Normal without its index")
        << QByteArray("{\\rtf1{\\stylesheet{\\b\\fs20 Normal;}{\\s1\\sbasedon0 Sub;}}\\pard\\plain\\s1 N\\par}") << u"N"_qs << 0
        << u"Sub"_qs << 0u << 0 << 700 << true;
    // Without a sheet, `\outlinelevel1` still reads as 2. Written back, it gets a "heading 2"
    // style.
    QTest::newRow("level without a sheet") << QByteArray("{\\rtf1\\pard\\outlinelevel1\\b H\\par}") << u"H"_qs << 2 << QString()
                                           << 0u << 0 << 700 << true;

    struct Effect {
        const char* word;
        std::uint32_t effect;
    };
    // Each keyword makes two rows: "X" after the keyword must have the effect, and "Y" after the
    // keyword with 0 must have none.
    for (const Effect e : {Effect{"v", CFE_HIDDEN}, Effect{"protect", CFE_PROTECTED}, Effect{"scaps", CFE_SMALLCAPS},
                           Effect{"caps", CFE_ALLCAPS}, Effect{"outl", CFE_OUTLINE}, Effect{"shad", CFE_SHADOW},
                           Effect{"embo", CFE_EMBOSS}, Effect{"impr", CFE_IMPRINT}}) {
        const QByteArray w = e.word;
        QTest::newRow(w) << doc("\\pard\\" + w + " X\\" + w + "0 Y\\par") << u"X"_qs << 0 << u"Normal"_qs << uint(e.effect) << 0 << 400 << false;
        QTest::newRow(w + "0") << doc("\\pard\\" + w + " X\\" + w + "0 Y\\par") << u"Y"_qs << 0 << u"Normal"_qs << 0u << 0 << 400 << false;
    }
    // Each row underlines "U" with the given words and expects the type, colour bits included,
    // with no effects and weight 400.
    auto underline = [&](const char* name, const QByteArray& words, int type) {
        QTest::newRow(name) << doc("\\pard " + words + " U\\par") << u"U"_qs << 0 << u"Normal"_qs << 0u << type << 400 << false;
    };
    underline("double", "\\uldb", CFU_UNDERLINEDOUBLE);
    underline("wave red", "\\ulwave\\ulc1", CFU_UNDERLINEWAVE | (6 << 4));
    // Heavy and double waves fold into the plain wave, and the thick or long dashes and dots below
    // fold likewise.
    underline("heavy wave", "\\ulhwave", CFU_UNDERLINEWAVE);
    underline("double wave", "\\ululdbwave", CFU_UNDERLINEWAVE);
    underline("thick dotted", "\\ulthd", CFU_UNDERLINEDOTTED);
    underline("thick dash", "\\ulthdash", CFU_UNDERLINEDASH);
    underline("long dash", "\\ulldash", CFU_UNDERLINEDASH);
    underline("thick dash-dot-dot", "\\ulthdashdd", CFU_UNDERLINEDASHDOTDOT);
    underline("thick", "\\ulth", CFU_UNDERLINETHICK);
    // Colour 99 is past the table and colour 0 is automatic. Both give a plain underline without
    // colour bits.
    underline("colour out of range", "\\ul\\ulc99", CFU_UNDERLINE);
    underline("automatic colour", "\\ul\\ulc0", CFU_UNDERLINE);
    underline("underline off keeps no colour", "\\ul\\ulc1\\ul0", 0);

    // Weights come from `{\*\qxweight}`. 600 and above count as bold in these rows, 300 does not.
    auto weight = [&](const char* name, const QByteArray& words, int w, bool bold) {
        QTest::newRow(name) << doc("\\pard " + words + " W\\par") << u"W"_qs << 0 << u"Normal"_qs << 0u << 0 << w << bold;
    };
    weight("bold", "\\b", 700, true);
    weight("bold off", "\\b\\b0", 400, false);
    // `\b` after a weight of 300 sets 700.
    weight("light", "{\\*\\qxweight300}", 300, false);
    weight("semibold", "{\\*\\qxweight600}", 600, true);
    weight("black", "{\\*\\qxweight900}", 900, true);
    weight("bold after a weight", "{\\*\\qxweight300}\\b", 700, true);
    // 99999 is held to 1000.
    weight("absurd weight", "{\\*\\qxweight99999}", 1000, true);
}

void TestRtfStyles::smallDocuments() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, probe);
    QFETCH(int, level);
    QFETCH(QString, style);
    QFETCH(uint, effects);
    QFETCH(int, underline);
    QFETCH(int, weight);
    QFETCH(bool, bold);
    const Loaded original = load(rtf);
    QVERIFY(original.result.ok);
    const Loaded again = roundTrip(*original.doc);
    // The original and the copy written by our writer are checked the same way.
    for (const Loaded* l : {&original, &again}) {
        const QTextDocument& doc = *l->doc;
        const int at = find(doc, probe);
        QVERIFY2(at >= 0, qPrintable(paragraphs(doc).join(u'|')));
        const QTextBlock block = doc.findBlock(at);
        // `bOutlineLevel` is stored one above the RTF level, so "own level wins" expects 3.
        QCOMPARE(int(paraFormatFrom(block.blockFormat()).bOutlineLevel), level);
        // Written back, a level without a style gets one of Word's heading styles.
        if (l == &again && style.isEmpty() && level > 0) QCOMPARE(styleName(doc, block), QStringLiteral("heading %1").arg(level));
        else if (!style.isEmpty()) QCOMPARE(styleName(doc, block), style);
        // Effects are masked to the stored ones, then the underline, weight and bold flag are
        // checked separately.
        const CHARFORMAT2 cf = charAt(doc, at);
        QCOMPARE(cf.dwEffects & kStoredCharEffects, effects);
        QCOMPARE(int(cf.bUnderlineType), underline);
        QCOMPARE(int(cf.wWeight), weight);
        QCOMPARE(hasEffect(cf, CFE_BOLD), bold);
    }
}

void TestRtfStyles::writtenStyleSheet() {
    // What other readers need: the sheet with the used styles, their bases and Normal, names and
    // levels; each paragraph \plain\sN and its own level; bold for a heavy weight.
    const Loaded l = load("{\\rtf1{\\stylesheet{\\s0\\fs20 Normal;}{\\s5\\sbasedon0\\snext0\\outlinelevel1\\b\\fs28 Kapitola;}"
                          "{\\s6\\sbasedon5 Nepoužitý;}}\\pard\\s5\\outlinelevel1\\b\\fs28 Nadpis\\par\\pard\\plain\\s0\\fs20 "
                          "{\\*\\qxweight800}T\\'ec\\'9e\\'e9\\par}");
    // The style sheet is cut out as the bytes from `{\stylesheet` up to the generator group that
    // follows it.
    const QByteArray rtf = writeRtf(*l.doc, 0, -1, RtfObjects::Include);
    const QByteArray sheet = rtf.mid(rtf.indexOf("{\\stylesheet"), rtf.indexOf("{\\*\\generator") - rtf.indexOf("{\\stylesheet"));
    QVERIFY2(sheet.contains("{\\s0") && sheet.contains(" Normal;}"), sheet.constData());
    QVERIFY2(sheet.contains("{\\s5") && sheet.contains("\\outlinelevel1") && sheet.contains("\\sbasedon0") &&
                 sheet.contains("\\snext0") && sheet.contains(" Kapitola;}"),
             sheet.constData());
    // s6 is defined but no paragraph uses it, so it is left out.
    QVERIFY2(!sheet.contains("Nepou"), sheet.constData());  // not used, not written
    // The heading paragraph repeats its style's size and bold after `\plain` and `\s5`, together
    // with its own level.
    QVERIFY2(rtf.contains("\\pard\\plain\\s5\\outlinelevel1\\fs28\\b"), rtf.constData());
    // The style's formatting is said again after \plain; the run says only what differs from it.
    QVERIFY2(rtf.contains("\\pard\\plain\\s0\\fs20\\b{\\*\\qxweight800}T"), rtf.constData());
}

// The input has no style sheet, only a heading level. The written Normal must not refer to font
// size 1, colour 1 or highlight 1.
void TestRtfStyles::normalOfADocumentWithoutOne() {
    // A document with headings but no Normal: the Normal written for it is the document's own
    // default font at its size, in automatic colours, so that other programs' new text looks right.
    const Loaded headed = load("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\outlinelevel0\\b Nadpis\\par\\pard Text.\\par}");
    const QByteArray rtf = writeRtf(*headed.doc, 0, -1, RtfObjects::Include);
    // `{\s0` is where the written Normal entry begins. The entry is cut up to its name.
    const qsizetype at = rtf.indexOf("{\\s0");
    QVERIFY2(at >= 0, rtf.constData());
    const QByteArray normal = rtf.mid(at, rtf.indexOf(" Normal;}", at) - at);
    for (const char* wrong : {"\\fs1\\", "\\cf1", "\\highlight1"}) QVERIFY2(!normal.contains(wrong), normal.constData());
    // `\fs` counts half points, so a 12 pt default font must give `\fs24`.
    QVERIFY2(normal.contains("\\fs" + QByteArray::number(headed.doc->defaultFont().pointSize() * 2)), normal.constData());
    const Loaded back = load(rtf);
    QCOMPARE(paragraphs(*back.doc), (QStringList{u"Nadpis"_qs, u"Text."_qs}));
    // The body text read back has automatic text and background colours.
    QVERIFY(hasEffect(charAt(*back.doc, 0), CFE_AUTOCOLOR));
    QVERIFY(hasEffect(charAt(*back.doc, 0), CFE_AUTOBACKCOLOR));
    // Without a style sheet and headings nothing is said of styles.
    const Loaded plain = load("{\\rtf1 Jen text.\\par}");
    // A document with neither style sheet nor headings writes no sheet and no `\s0`.
    const QByteArray unstyled = writeRtf(*plain.doc, 0, -1, RtfObjects::Include);
    QVERIFY2(!unstyled.contains("stylesheet") && !unstyled.contains("\\s0"), unstyled.constData());
}

void TestRtfStyles::hostileStyleSheetsAreBounded_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // Builds `count` styles. Style i is based on i−1 (−1 for the first), or on (i+1)%count when
    // `loop` is set. Its level i%12 and size vary, and 2000 paragraphs use styles counting down
    // from the last.
    auto chain = [](int count, bool loop) {
        QByteArray r("{\\rtf1{\\stylesheet");
        for (int i = 0; i < count; ++i)
            r += "{\\s" + QByteArray::number(i) + "\\sbasedon" + QByteArray::number(loop ? (i + 1) % count : i - 1) +
                 "\\snext" + QByteArray::number(count - i) + "\\outlinelevel" + QByteArray::number(i % 12) + "\\fs" +
                 QByteArray::number(20 + i % 10) + " S" + QByteArray::number(i) + ";}";
        r += "}";
        for (int i = 0; i < 2000; ++i) r += "\\pard\\s" + QByteArray::number(count - 1 - i % count) + " x\\par";
        return r + "}";
    };
    // 5000 styles in one chain of bases, and 2000 paragraphs reading "x".
    QTest::newRow("long chain of bases") << chain(5000, false) << QStringList(2000, u"x"_qs).join(u'|');
    // 3000 styles whose bases form one loop.
    QTest::newRow("a loop of bases") << chain(3000, true) << QStringList(2000, u"x"_qs).join(u'|');
    // One sheet defines s1…s2999, then 3000 more sheets each redefine s1. The text uses s2999.
    QTest::newRow("thousands of style sheets")
        << [] {
               QByteArray r("{\\rtf1{\\stylesheet");
               for (int i = 1; i < 3000; ++i) r += "{\\s" + QByteArray::number(i) + " S" + QByteArray::number(i) + ";}";
               r += '}';
               for (int i = 0; i < 3000; ++i) r += "{\\stylesheet{\\s1 S1;}}";
               return r + "\\s2999 x}";
           }()
        << u"x"_qs;
    // An entry named "Heading 4" without an index or a level, used by a paragraph with `\s0`.
    QTest::newRow("named as a heading, told it is none")
        << QByteArray("{\\rtf1{\\stylesheet{\\pard Heading 4;}}\\pard\\s0 x\\par}") << u"x"_qs;
    // Indices too large or negative, including one past the range of an int. Each paragraph's text
    // must survive.
    QTest::newRow("indices out of range")
        << QByteArray("{\\rtf1{\\stylesheet{\\s99999999999 Big;}{\\s-5 Neg;}{\\s40000\\outlinelevel1 Far;}}"
                      "\\pard\\s99999999999 a\\par\\pard\\s40000 b\\par\\pard\\s-5 c\\par}")
        << u"a|b|c"_qs;
    // The entries are never closed: self-based, with a character style and a nested entry inside.
    QTest::newRow("entries without ends")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\sbasedon1\\snext1 Self{\\*\\cs2 X;}{\\s3 {\\s4 Y}}}}\\s1 a}") << u"a"_qs;
    // The weight appears negative, huge, without a value, and inside a style sheet.
    QTest::newRow("our weight anywhere")
        << QByteArray("{\\rtf1{\\*\\qxweight-7}a\\qxweight5000 b{\\*\\qxweight}c{\\stylesheet{\\*\\qxweight300}}}") << u"abc"_qs;
    // Levels and underline colours far out of range, one negative.
    QTest::newRow("absurd levels and colours")
        << QByteArray("{\\rtf1\\outlinelevel99999999999 x\\outlinelevel-3\\ul\\ulc99999999999 y\\ulc-9 z}") << u"xyz"_qs;
}

void TestRtfStyles::hostileStyleSheetsAreBounded() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const Loaded original = load(rtf);
    QVERIFY(original.result.ok);
    QCOMPARE(paragraphs(*original.doc).join(u'|'), expected);
    const Loaded again = roundTrip(*original.doc);
    QVERIFY(again.result.ok);
    QCOMPARE(paragraphs(*again.doc).join(u'|'), expected);
    // Each paragraph's `bOutlineLevel`. The written copy must hold the same levels as the
    // original.
    auto levels = [](const QTextDocument& doc) {
        QList<int> out;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) out << paraFormatFrom(b.blockFormat()).bOutlineLevel;
        return out;
    };
    QCOMPARE(levels(*again.doc), levels(*original.doc));
}

// ---- the engine -----------------------------------------------------------------------------------

// Bases are followed however far they go, on reading and through a round trip.
void TestRtfStyles::longChainsOfBasesKeepTheirFormat() {
    // s1 is bold at RTF level 2. s2…s20 are each based on the one before. The paragraph uses s20,
    // nineteen bases away from s1.
    QByteArray rtf("{\\rtf1{\\stylesheet{\\s1\\b\\outlinelevel2 S1;}");
    for (int i = 2; i <= 20; ++i)
        rtf += "{\\s" + QByteArray::number(i) + "\\sbasedon" + QByteArray::number(i - 1) + " S" + QByteArray::number(i) + ";}";
    rtf += "}\\pard\\s20 deep\\par}";
    const Loaded original = load(rtf);
    const Loaded again = roundTrip(*original.doc);
    for (const Loaded* l : {&original, &again}) {
        QVERIFY(hasEffect(charAt(*l->doc, 0), CFE_BOLD));
        // Level 2 of s1 reads as 3 through the whole chain, both times.
        QCOMPARE(paraFormatFrom(l->doc->begin().blockFormat()).bOutlineLevel, 3);
    }
}

void TestRtfStyles::hiddenTextIsNeitherDrawnNorPrinted() {
    // `plain` holds the same visible text as `hidden`, so every measure below can be compared
    // against it.
    auto plain = engineWithRtf("{\\rtf1\\pard\\fs28 Before after.\\par\\pard Next\\par}");
    auto hidden = engineWithRtf("{\\rtf1\\pard\\fs28 Before{\\v  hidden words \\ul\\strike\\cb1 more} after.\\par"
                                "\\pard{\\v whole hidden paragraph}Next\\par}");
    // The hidden words stay in the text, including the run with underline, strike and background.
    QCOMPARE(text(*hidden), u"Before hidden words more after.\rwhole hidden paragraphNext"_qs);
    // No width: the text after it stands where it stands without it.
    QCOMPARE(hidden->posFromChar(int(text(*hidden).indexOf(u" after"))), plain->posFromChar(6));
    // The hidden paragraph adds no line.
    QCOMPARE(hidden->getLineCount(), plain->getLineCount());
    // Both carets are put at 0, so the grabbed viewports differ only if the hidden text shows.
    for (auto* e : {plain.get(), hidden.get()}) e->setSel(0, 0);
    // Screen, image printout and, where pdftoppm is present, PDF printout must match `plain`
    // exactly.
    QCOMPARE(hidden->viewport()->grab().toImage(), plain->viewport()->grab().toImage());
    QCOMPARE(printed(*hidden), printed(*plain));
    QTemporaryDir dir;
    const QImage pdfPlain = printedPdf(*plain, dir.filePath(u"plain.pdf"_qs));
    if (!pdfPlain.isNull()) QCOMPARE(printedPdf(*hidden, dir.filePath(u"hidden.pdf"_qs)), pdfPlain);

    // The caret steps over it as over nothing.
    const int after = int(text(*hidden).indexOf(u" after"));
    // 6 is right after "Before". One Right must skip the whole hidden run to one past " after"'s
    // space.
    hidden->setSel(6, 6);
    // A Left goes back to the start of " after", and another to 5, inside "Before".
    key(*hidden, Qt::Key_Right);
    QCOMPARE(hidden->exGetSel().cpMin, after + 1);
    key(*hidden, Qt::Key_Left);
    QCOMPARE(hidden->exGetSel().cpMin, after);
    key(*hidden, Qt::Key_Left);
    QCOMPARE(hidden->exGetSel().cpMin, 5);

    // Kept, found and saved.
    FINDTEXTEX find;
    find.chrg = {0, -1};
    find.lpstrText = u"hidden words";
    // Search finds hidden text like any other. It is at 7: "Before" is 6 characters, plus the
    // space.
    QCOMPARE(hidden->findTextEx(FR_DOWN, find), 7);
    const QByteArray rtf = saved(*hidden);
    // Saving keeps the hidden run marked with `\v` and ends it with `\v0` before " after.".
    QVERIFY2(rtf.contains("\\v  hidden words "), rtf.constData());
    QVERIFY2(rtf.contains("\\v0  after."), rtf.constData());
}

void TestRtfStyles::protectedTextRefusesEdits() {
    const QByteArray rtf = "{\\rtf1\\pard free {\\protect LOCKED} free\\par}";
    auto e = engineWithRtf(rtf);
    const QString original = text(*e);
    // `locked` is the start of "LOCKED", which is six characters long.
    const int locked = int(original.indexOf(u"LOCKED"));
    auto unchanged = [&] { return text(*e) == original; };

    // Typing, Backspace and Enter inside the protected word must leave the text as it was.
    e->setSel(locked + 2, locked + 2);  // inside
    key(*e, Qt::Key_X, u"x"_qs);
    QVERIFY(unchanged());
    key(*e, Qt::Key_Backspace);
    QVERIFY(unchanged());
    key(*e, Qt::Key_Return);
    QVERIFY(unchanged());
    // A selection reaching into the word is protected for Delete, `replaceSel`, cut, paste and
    // streamed RTF.
    e->setSel(locked - 2, locked + 2);  // across
    key(*e, Qt::Key_Delete);
    QVERIFY(unchanged());
    e->replaceSel(u"replaced"_qs, true);
    QVERIFY(unchanged());
    e->cut();
    QVERIFY(unchanged());
    QGuiApplication::clipboard()->setText(u"pasted"_qs);
    e->paste();
    QVERIFY(unchanged());
    streamSelection(*e, "{\\rtf1 streamed}");
    QVERIFY(unchanged());
    QMimeData dragged;
    dragged.setText(u"dropped"_qs);
    // The drop point is inside the protected word, a few pixels below the top of the character.
    const QPointF into = QPointF(e->posFromChar(locked + 3)) + QPointF(0, 4);
    QDragEnterEvent enter(into.toPoint(), Qt::MoveAction | Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &enter);
    QDropEvent drop(into, Qt::MoveAction | Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &drop);
    QVERIFY(unchanged());
    // The drop is refused, so a drag source that moves its text does not delete it.
    QVERIFY(!drop.isAccepted());  // a moving source keeps its text
    // Backspace right after the word would delete its last letter, so it is refused too.
    e->setSel(locked + 6, locked + 6);  // right after it, Backspace would take its last letter
    key(*e, Qt::Key_Backspace);
    QVERIFY(unchanged());
    // None of the refused edits leaves an undo step.
    QVERIFY(!e->canUndo());

    // Its formatting may change.
    e->setSel(locked, locked + 6);
    // Character formatting may still change on protected text.
    QVERIFY(e->setCharFormat(SCF_SELECTION, charFormat(CFM_BOLD, CFE_BOLD)));
    QVERIFY(e->getCharFormat(SCF_SELECTION).dwEffects & CFE_BOLD);

    // At its edges text may be typed, and that text is free.
    e->setSel(locked + 6, locked + 6);
    key(*e, Qt::Key_Y, u"y"_qs);
    e->setSel(locked, locked);
    key(*e, Qt::Key_Z, u"z"_qs);
    // "y" typed at the end and "z" typed at the start sit outside the protected run.
    QCOMPARE(text(*e), u"free zLOCKEDy free"_qs);
    // The typed "z" does not inherit the protection.
    e->setSel(locked, locked + 1);
    QVERIFY(!(e->getCharFormat(SCF_SELECTION).dwEffects & CFE_PROTECTED));
    // Deletes the "z". "LOCKED" moves back to `locked`, so "y" is then at `locked + 6`.
    key(*e, Qt::Key_Delete);
    e->setSel(locked + 6, locked + 7);
    key(*e, Qt::Key_Delete);
    QCOMPARE(text(*e), original);
    e->setSel(locked, locked + 6);
    QVERIFY(e->getCharFormat(SCF_SELECTION).dwEffects & CFE_PROTECTED);
    // A whole new text replaces it.
    e->setWindowText(u"new"_qs);
    // `setWindowText` replaces protected text along with the rest.
    QCOMPARE(text(*e), u"new"_qs);
}

void TestRtfStyles::effectsKeptThroughEditing() {
    auto e = engineWithRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard A{\\scaps\\ulwave\\ulc1{\\*\\qxweight300}"
                           "Small}B\\par}");
    // Selects `[from, to)` and reports the stored format of the character at `from`.
    auto formatOf = [&](int from, int to) {
        e->setSel(from, to);
        return effectsAt(*e->document(), from);
    };
    const QString small = formatOf(1, 6);
    // The run has small capitals, a red wave underline and weight 300.
    QCOMPARE(small, QStringLiteral("%1|%2|300").arg(CFE_SMALLCAPS, 0, 16).arg(CFU_UNDERLINEWAVE | (6 << 4), 0, 16));
    // typing inside and after the run takes its effects
    e->setSel(3, 3);
    // "m" at 3 lands inside "Small". After it, 7 is the end of the run, just before "B".
    key(*e, Qt::Key_M, u"m"_qs);
    e->setSel(7, 7);
    key(*e, Qt::Key_X, u"x"_qs);
    QCOMPARE(text(*e), u"ASmmallxB"_qs);
    // Characters typed inside the run and at its end both take the run's format.
    QCOMPARE(formatOf(3, 4), small);
    QCOMPARE(formatOf(7, 8), small);
    // copied and pasted, and saved and loaded
    e->setSel(1, 8);
    // Copies "Smmallx" (1 to 8) and pastes it after "B" at 9, the end of the text.
    e->copy();
    e->setSel(9, 9);
    e->paste();
    QCOMPARE(text(*e), u"ASmmallxBSmmallx"_qs);
    QCOMPARE(formatOf(9, 10), small);
    auto loaded = engineWithRtf(saved(*e));
    // The format must survive saving and reloading as well.
    QCOMPARE(effectsAt(*loaded->document(), 9), small);
    // how it looks: small capitals, a red wave, a light weight
    const QTextCharFormat qt = qtFormatAt(*e->document(), 2);
    // Small capitals are drawn as capitals at 80 % of the size: 12 × 0.8 points here.
    QCOMPARE(qt.fontCapitalization(), QFont::AllUppercase);  // capitals of 80 %
    QCOMPARE(qt.fontPointSize(), 12 * 0.8);
    QCOMPARE(qt.underlineStyle(), QTextCharFormat::WaveUnderline);
    QCOMPARE(qt.underlineColor(), QColor(Qt::red));
    QCOMPARE(qt.fontWeight(), 300);

    // Outlined letters are hollow, drawn by their outline in the text's colour, which they keep.
    auto outlined = engineWithRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard\\outl\\cf1 O\\outl0 P\\par}");
    // Outlined text is drawn with a red outline pen and a fully transparent fill.
    const QTextCharFormat o = qtFormatAt(*outlined->document(), 0);
    QCOMPARE(o.textOutline().color(), QColor(Qt::red));
    QCOMPARE(o.foreground().color().alpha(), 0);
    // The stored text colour stays red. `COLORREF` order puts red in the low byte, hence 0x0000FF.
    QCOMPARE(int(charAt(*outlined->document(), 0).crTextColor), 0x0000FF);
    outlined->setSel(0, 1);
    // With the outline cleared, the red fill comes back and the outline pen goes.
    QVERIFY(outlined->setCharFormat(SCF_SELECTION, charFormat(CFM_OUTLINE, 0)));
    QCOMPARE(qtFormatAt(*outlined->document(), 0).foreground().color(), QColor(Qt::red));
    QCOMPARE(qtFormatAt(*outlined->document(), 0).textOutline().style(), Qt::NoPen);
}

void TestRtfStyles::styleSheetThroughLoadPasteAndClear() {
    auto e = engineWithRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 Kapitola;}{\\s2 Citace;}}"
                           "\\pard\\s1 One\\par\\pard\\s2 Two\\par}");
    const QTextDocument* doc = e->document();
    // Each paragraph as "text=style name".
    auto names = [&] {
        QStringList out;
        for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) out << b.text() + u'=' + styleName(*e->document(), b);
        return out;
    };
    QCOMPARE(names(), (QStringList{u"One=Kapitola"_qs, u"Two=Citace"_qs}));
    // `\outlinelevel0` of "Kapitola" reads as level 1.
    QCOMPARE(int(paraFormatFrom(doc->begin().blockFormat()).bOutlineLevel), 1);

    // A pasted document whose index 1 is another style, and whose "Citace" has another index,
    // pasted into a new empty paragraph at the end.
    e->setSel(e->getTextLength(), e->getTextLength());
    // Enter at the end gives an empty paragraph for the paste.
    key(*e, Qt::Key_Return);
    // The pasted sheet uses index 1 for another style and index 7 for "Citace". Styles must be
    // matched by name, not by index.
    streamSelection(*e, "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Pozn\\'e1mka;}{\\s7 Citace;}}"
                        "\\pard\\s1 Three\\par\\pard\\s7 Four\\par}");
    const QStringList all{u"One=Kapitola"_qs, u"Two=Citace"_qs, u"Three=Poznámka"_qs, u"Four=Citace"_qs};
    QCOMPARE(names(), all);
    // Undo and redo of the paste leave every paragraph its style.
    QVERIFY(e->undo());
    // Undoing the paste leaves the first two paragraphs with their styles.
    QCOMPARE(names().mid(0, 2), all.mid(0, 2));
    QVERIFY(e->redo());
    QCOMPARE(names(), all);

    // Copy and paste inside the document through the clipboard.
    e->setSel(0, 4);
    // Copies "One" with its paragraph mark (0 to 4) and pastes it before "Two".
    e->copy();
    e->setSel(4, 4);
    e->paste();
    QCOMPARE(names().mid(0, 3), (QStringList{u"One=Kapitola"_qs, u"One=Kapitola"_qs, u"Two=Citace"_qs}));

    // Saved and loaded, the names come back; a new document has none.
    auto loaded = engineWithRtf(saved(*e));
    // The reloaded sheet knows "Poznámka" at an index above 0.
    QCOMPARE(StyleSheet::of(*loaded->document())->indexOf(u"Poznámka"_qs) > 0, true);
    // Clearing everything drops the sheet, and a save mentions none of its names.
    e->clearAll();
    QVERIFY(!StyleSheet::of(*e->document()));
    QVERIFY(!saved(*e).contains("Kapitola"));
    // A document of nothing but a style sheet keeps it until the switch to plain text.
    auto switched = engineWithRtf("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Kapitola;}}}");
    // A sheet with no paragraphs is still kept on loading.
    QVERIFY(StyleSheet::of(*switched->document()));
    // Switching to plain text drops it.
    QVERIFY(switched->setTextMode(TM_PLAINTEXT));
    QVERIFY(!StyleSheet::of(*switched->document()));
}

void TestRtfStyles::enterAfterHeadingStartsNextStyle() {
    auto e = engineWithRtf("{\\rtf1{\\stylesheet{\\s0\\fs20 Normal;}{\\s1\\snext0\\outlinelevel0\\b\\fs32 heading 1;}}"
                           "\\pard\\plain\\s1\\outlinelevel0\\b\\fs32 Title\\par\\pard\\plain\\s0\\fs20 Body\\par}");
    // 5 is the end of "Title". s1's `\snext0` makes the next paragraph Normal.
    e->setSel(5, 5);
    key(*e, Qt::Key_Return);
    key(*e, Qt::Key_N, u"n"_qs);
    const QTextBlock fresh = e->document()->findBlockByNumber(1);
    QCOMPARE(fresh.text(), u"n"_qs);
    QCOMPARE(styleName(*e->document(), fresh), u"Normal"_qs);
    QCOMPARE(int(paraFormatFrom(fresh.blockFormat()).bOutlineLevel), 0);
    // "n" is at 6: "Title" takes 0 to 4, and the paragraph break is at 5.
    e->setSel(6, 7);
    const CHARFORMAT2 typed = e->getCharFormat(SCF_SELECTION);
    // Normal's `\fs20` is 10 pt, which is 200 twips, and not bold.
    QCOMPARE(int(typed.yHeight), 200);
    QVERIFY(!(typed.dwEffects & CFE_BOLD));
    // Enter inside the heading splits it into two headings.
    e->setSel(2, 2);
    // Enter inside "Title" splits it, and the second half keeps "heading 1", not the next style.
    key(*e, Qt::Key_Return);
    QCOMPARE(styleName(*e->document(), e->document()->findBlockByNumber(1)), u"heading 1"_qs);
    // One step undoes each.
    QVERIFY(e->undo());
    // Each Enter is a single undo step, so two undos restore "Title" and "Body".
    QVERIFY(e->undo());
    QCOMPARE(text(*e), u"Title\rBody"_qs);
}

QX_REGISTER_TEST(TestRtfStyles)
#include "tst_rtfstyles.moc"
