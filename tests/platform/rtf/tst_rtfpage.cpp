// The document's page in RTF: paper, orientation and margins read and written back, page breaks
// kept, and hostile values tamed.
#include "tests/platform/rtf/tst_rtfsupport.h"
#include "tests/support/testregistry.h"

#include "platform/richtext/pagesettings.h"
#include "platform/rtf/rtf.h"

#include <QTest>
#include <QTextBlock>

using namespace richedit;
using namespace rtftest;

Q_DECLARE_METATYPE(richedit::PageSettings)

namespace {

// Builds the expected PageSettings from twip values; landscape defaults to false.
PageSettings page(int w, int h, int l, int r, int t, int b, bool landscape = false) {
    PageSettings p;
    p.paperWidth = w;
    p.paperHeight = h;
    p.marginLeft = l;
    p.marginRight = r;
    p.marginTop = t;
    p.marginBottom = b;
    p.landscape = landscape;
    return p;
}

}  // namespace

class RtfPageTest : public QObject {
    Q_OBJECT

private slots:
    void readAndWrittenBack_data() {
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<PageSettings>("expected");
        // With no page words the result must equal a default-constructed PageSettings.
        QTest::newRow("none: A4 with 25 mm margins") << QByteArray() << PageSettings{};
        QTest::newRow("letter, own margins") << QByteArray("\\paperw12240\\paperh15840\\margl1800\\margr1440\\margt720\\margb1080")
                                             << page(12240, 15840, 1800, 1440, 720, 1080);
        QTest::newRow("landscape A4") << QByteArray("\\paperw16838\\paperh11906\\margl1134\\margr1134\\margt1134\\margb1134\\landscape")
                                      << page(16838, 11906, 1134, 1134, 1134, 1134, true);
        // Fields that are not given keep the defaults: A4 at 11906 × 16838 twips and 1417-twip
        // margins (25 mm).
        QTest::newRow("margins only") << QByteArray("\\margl567\\margr567") << page(11906, 16838, 567, 567, 1417, 1417);
        // Hostile values: negative margins, paper of nothing, margins wider than the paper.
        QTest::newRow("negative margins") << QByteArray("\\margl-5000\\margt-1") << page(11906, 16838, 0, 1417, 0, 1417);
        // Zero or negative paper sizes become 1440 × 1440 twips; the margins of 0 are kept.
        QTest::newRow("paper of nothing") << QByteArray("\\paperw0\\paperh-20\\margl0\\margr0\\margt0\\margb0")
                                          << page(1440, 1440, 0, 0, 0, 0);
        // Both margins are wider than the 11906-twip paper, so both fall back to the default 1417,
        // even the one near the int limit.
        QTest::newRow("margins past the paper") << QByteArray("\\margl12000\\margr2000000000")
                                                << page(11906, 16838, 1417, 1417, 1417, 1417);
    }
    void readAndWrittenBack() {
        QFETCH(QByteArray, words);
        QFETCH(PageSettings, expected);
        // The page words sit after the font table and before the first paragraph, where document
        // properties belong.
        const Loaded loaded = load("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + words + "\\pard Text\\par}");
        QVERIFY(loaded.result.ok);
        QCOMPARE(pageSettings(*loaded.doc), expected);
        // Writes the whole document (0 to -1) and reads it again; the settings must survive, and
        // the text must stay one paragraph so that no page word leaks in as text.
        const Loaded again = load(writeRtf(*loaded.doc, 0, -1, RtfObjects::Include));
        QVERIFY(again.result.ok);
        QCOMPARE(pageSettings(*again.doc), expected);
        QCOMPARE(paragraphs(*again.doc), QStringList{QStringLiteral("Text")});
    }

    // \page and \pagebb start a new page before their paragraph; written and read, they stay.
    void pageBreaksKept() {
        const Loaded loaded = load("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard One\\page Two\\par\\pard\\pagebb Three\\par Four\\par}");
        QVERIFY(loaded.result.ok);
        QCOMPARE(paragraphs(*loaded.doc), QStringList({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("Four")}));
        // Collects, block by block, whether each paragraph carries PageBreak_AlwaysBefore.
        const auto breaks = [](const QTextDocument& doc) {
            QList<bool> b;
            for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
                b << bool(block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
            return b;
        };
        // \page breaks before "Two"; \pagebb marks "Three" and, because paragraph properties last
        // until the next \pard, "Four" as well.
        const QList<bool> expected{false, true, true, true};  // \pagebb stays with the paragraphs after it until \pard
        QCOMPARE(breaks(*loaded.doc), expected);
        const Loaded again = load(writeRtf(*loaded.doc, 0, -1, RtfObjects::Include));
        // The same flags must come back after a write and a reread.
        QCOMPARE(breaks(*again.doc), expected);
    }
};

QX_REGISTER_TEST(RtfPageTest)
#include "tst_rtfpage.moc"
