// Character attributes: units, truncation, masks, automatic colours, fonts.

#include "richeditfixture.h"
#include "platform/richtext/textformat.h"
#include "tests/support/testregistry.h"

#include <QFont>
#include <QTest>

using namespace richedit;
using namespace platform;
using qxtest::charFormatAt;
using qxtest::makeEditor;
using qxtest::select;

// Drives a rich edit control through its SelAttributes and DefaultAttributes accessors, then
// checks both what they read back and the raw CHARFORMAT2 records the engine window holds. Most
// tests build a control with makeEditor and pick a range with select or SelectAll. They then write
// through an accessor and compare accessor reads or charFormatAt results, so the conversion
// between accessor units and record fields is checked in one direction or both. Each _data method
// feeds the test of the same name, whose QFETCH names must match its columns. The last group
// builds TQxRichEdit directly to control when its window exists, because the default format comes
// from the QFont only when a handle is made or the font changes.
class TestTextAttributes : public QObject {
    Q_OBJECT
private slots:
    // Sizes are points, 20 twips each; reads truncate toward zero.
    void sizeReadsTruncate_data() {
        // twips is the raw yHeight written into the record; points is what Size() must report for
        // it.
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("points");
        // 210 / 20 = 10.5, and the read drops the half to give 10 rather than rounding up to 11.
        QTest::newRow("10.5 pt") << 210 << 10;
        // 239 / 20 = 11.95, still read as 11: the read truncates even just below the next whole
        // point.
        QTest::newRow("11.95 pt") << 239 << 11;
        QTest::newRow("exact") << 240 << 12;
        // 19 twips is under one point, so Size() reads 0 although the record holds a non-zero
        // height.
        QTest::newRow("below one point") << 19 << 0;
    }
    void sizeReadsTruncate() {
        QFETCH(int, twips);
        QFETCH(int, points);
        auto edit = makeEditor("Some text");
        edit->SelectAll();
        // Zero-initialised so every field is cleared; CFM_SIZE alone in dwMask makes setCharFormat
        // apply only yHeight.
        CHARFORMAT2 cf{};
        cf.dwMask = CFM_SIZE;
        cf.yHeight = twips;
        // Writes straight to the engine window instead of through SetSize, so only the read path
        // is under test.
        edit->EngineWindow()->setCharFormat(SCF_SELECTION, cf);
        QCOMPARE(edit->SelAttributes().Size(), points);
    }

    void sizeAndHeightWrites() {
        auto edit = makeEditor("Some text");
        edit->SelectAll();
        edit->SelAttributes().SetSize(14);
        // 14 points times 20 twips gives yHeight 280 over the whole nine-character text.
        QCOMPARE(charFormatAt(*edit, 0, 9).yHeight, 280);
        // The expected values are computed from this resolution, so the checks hold at any screen
        // DPI.
        const int dpi = edit->ScreenLogPixels();
        // Height in pixels goes through the screen resolution, to the nearest whole number both ways.
        edit->SelAttributes().SetHeight(dpi / 6);  // 12 points
        QCOMPARE(edit->SelAttributes().Size(), 12);
        // Reading back converts the 12 points to pixels again and lands exactly on dpi / 6 because
        // the point value was whole.
        QCOMPARE(edit->SelAttributes().Height(), dpi / 6);
        edit->SelAttributes().SetSize(11);
        // At 96 dpi, 11 * 96 / 72 = 14.67 pixels, which rounds to 15 rather than truncating to 14.
        QCOMPARE(edit->SelAttributes().Height(), qRound(11.0 * dpi / 72));
    }

    // A style write sets all four styles and touches nothing else: colour and size of differently
    // formatted parts survive.
    void styleWritesOnlyTheFourStyles() {
        auto edit = makeEditor("Hello world");
        // The first five characters and the last five get different colour, size and effects, so
        // the later whole-text write covers a mixed range.
        select(*edit, 0, 5);
        edit->SelAttributes().SetColor(0x000000FF);
        edit->SelAttributes().SetSize(14);
        edit->SelAttributes().SetStyle(TFontStyle::Italic | TFontStyle::Underline);
        select(*edit, 6, 11);
        edit->SelAttributes().SetColor(0x00FF0000);
        edit->SelAttributes().SetSize(8);
        // Superscript is an effect outside the four styles, so it also shows that the style write
        // leaves other effects alone.
        edit->SelAttributes().SetSubscriptStyle(TSubscriptStyle::Superscript);

        edit->SelectAll();
        // Italic and Underline in the first part must give way to Bold alone, so the write clears
        // styles as well as setting them.
        edit->SelAttributes().SetStyle(TFontStyle::Bold);

        select(*edit, 0, 5);
        QCOMPARE(edit->SelAttributes().Style(), TFontStyles(TFontStyle::Bold));
        QCOMPARE(edit->SelAttributes().Color(), ColorValue(0x000000FF));
        QCOMPARE(edit->SelAttributes().Size(), 14);
        select(*edit, 6, 11);
        QCOMPARE(edit->SelAttributes().Style(), TFontStyles(TFontStyle::Bold));
        QCOMPARE(edit->SelAttributes().Color(), ColorValue(0x00FF0000));
        QCOMPARE(edit->SelAttributes().Size(), 8);
        QCOMPARE(edit->SelAttributes().SubscriptStyle(), TSubscriptStyle::Superscript);

        // and the other way round: a size write leaves the styles alone
        edit->SelectAll();
        // 20 points written over both parts must not change the Bold style the earlier write left.
        edit->SelAttributes().SetSize(20);
        select(*edit, 6, 11);
        QCOMPARE(edit->SelAttributes().Style(), TFontStyles(TFontStyle::Bold));
    }

    void subscriptStyle_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("written");
        // effects is the subscript and superscript bits the record must hold after the second
        // write.
        QTest::addColumn<std::uint32_t>("effects");
        // before and written are cast to TSubscriptStyle; the rows use 0 for none, 1 for subscript
        // and 2 for superscript.
        QTest::newRow("none to subscript") << 0 << 1 << CFE_SUBSCRIPT;
        QTest::newRow("subscript to superscript") << 1 << 2 << CFE_SUPERSCRIPT;
        // Switching straight from one to the other must drop the old bit, since the expected mask
        // holds only the new one.
        QTest::newRow("superscript to subscript") << 2 << 1 << CFE_SUBSCRIPT;
        QTest::newRow("subscript cleared") << 1 << 0 << std::uint32_t(0);
        QTest::newRow("superscript cleared") << 2 << 0 << std::uint32_t(0);
    }
    void subscriptStyle() {
        QFETCH(int, before);
        QFETCH(int, written);
        QFETCH(std::uint32_t, effects);
        auto edit = makeEditor("x2");
        // Only the "2" is selected, so the record at 1..2 carries the writes while the "x" keeps
        // its format.
        select(*edit, 1, 2);
        edit->SelAttributes().SetSubscriptStyle(TSubscriptStyle(before));
        edit->SelAttributes().SetSubscriptStyle(TSubscriptStyle(written));
        QCOMPARE(int(edit->SelAttributes().SubscriptStyle()), written);
        // Masking with both bits checks that the expected one is set and the other is clear.
        QCOMPARE(charFormatAt(*edit, 1, 2).dwEffects & (CFE_SUBSCRIPT | CFE_SUPERSCRIPT), effects);
    }

    void colors_data() {
        QTest::addColumn<bool>("back");
        // written goes into SetColor or SetBackColor, read is what the getter must return, and
        // automatic says whether CFE_AUTOCOLOR or CFE_AUTOBACKCOLOR must be set.
        QTest::addColumn<quint32>("written");
        QTest::addColumn<quint32>("read");
        QTest::addColumn<bool>("automatic");
        QTest::newRow("text: window text is automatic") << false << quint32(clWindowText) << quint32(clWindowText) << true;
        // clDefault is stored as automatic and reads back as clWindowText, not as clDefault.
        QTest::newRow("text: default is automatic") << false << quint32(clDefault) << quint32(clWindowText) << true;
        QTest::newRow("text: explicit") << false << 0x00123456u << 0x00123456u << false;
        QTest::newRow("text: black") << false << 0x00000000u << 0x00000000u << false;
        // A system colour that is not the automatic one is stored as the RGB that rgbOf gives,
        // with the automatic flag off.
        QTest::newRow("text: system colour resolved")
            << false << quint32(clBtnFace) << quint32(rgbOf(clBtnFace)) << false;
        QTest::newRow("back: window is automatic") << true << quint32(clWindow) << quint32(clWindow) << true;
        QTest::newRow("back: default is automatic") << true << quint32(clDefault) << quint32(clWindow) << true;
        QTest::newRow("back: explicit") << true << 0x0000FF00u << 0x0000FF00u << false;
        // clWindowText is automatic only for text; as a background it is resolved to its RGB like
        // any other system colour.
        QTest::newRow("back: window text is not automatic here")
            << true << quint32(clWindowText) << quint32(rgbOf(clWindowText)) << false;
    }
    void colors() {
        QFETCH(bool, back);
        QFETCH(quint32, written);
        QFETCH(quint32, read);
        QFETCH(bool, automatic);
        auto edit = makeEditor("colour");
        edit->SelectAll();
        // start from the opposite state so that the write has to change something
        if (back) edit->SelAttributes().SetBackColor(automatic ? 0x00010203u : clWindow);
        else edit->SelAttributes().SetColor(automatic ? 0x00010203u : clWindowText);
        // This second write is the one under test; its automatic flag must end opposite to how the
        // first write left it.
        if (back) edit->SelAttributes().SetBackColor(written);
        else edit->SelAttributes().SetColor(written);
        QCOMPARE(back ? edit->SelAttributes().BackColor() : edit->SelAttributes().Color(), ColorValue(read));
        const CHARFORMAT2 cf = charFormatAt(*edit, 0, 6);
        // Only the flag for the side written is checked; the other colour's flag is not examined.
        QCOMPARE(bool(cf.dwEffects & (back ? CFE_AUTOBACKCOLOR : CFE_AUTOCOLOR)), automatic);
    }

    void faceNameIsCutTo32() {
        auto edit = makeEditor("face");
        edit->SelectAll();
        // Only the first 32 of these characters survive the write.
        const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");  // 40
        edit->SelAttributes().SetName(longName);
        QCOMPARE(edit->SelAttributes().Name(), longName.left(32));
        // A name within the limit comes back whole, so the cut applies per write and leaves no
        // trace.
        edit->SelAttributes().SetName(QStringLiteral("DejaVu Sans"));
        QCOMPARE(edit->SelAttributes().Name(), QStringLiteral("DejaVu Sans"));
    }

    void charsetAndUnderline() {
        auto edit = makeEditor("underline");
        edit->SelectAll();
        edit->SelAttributes().SetCharset(EASTEUROPE_CHARSET);
        QCOMPARE(edit->SelAttributes().Charset(), EASTEUROPE_CHARSET);

        // Setting an underline type also turns on the Underline style, so the two stay in step.
        edit->SelAttributes().SetUnderlineType(CFU_UNDERLINEDOTTED);
        QCOMPARE(edit->SelAttributes().UnderlineType(), int(CFU_UNDERLINEDOTTED));
        QVERIFY(edit->SelAttributes().Style().testFlag(TFontStyle::Underline));
        edit->SelAttributes().SetUnderlineColor(3);
        edit->SelAttributes().SetUnderlineType(CFU_UNDERLINEWAVE);  // keeps the colour
        QCOMPARE(edit->SelAttributes().UnderlineType(), int(CFU_UNDERLINEWAVE));
        // The colour index 3 set before the type change is still there.
        QCOMPARE(edit->SelAttributes().UnderlineColor(), 3);
        // CFU_UNDERLINENONE reads back as 0 and clears the Underline style as well.
        edit->SelAttributes().SetUnderlineType(CFU_UNDERLINENONE);
        QCOMPARE(edit->SelAttributes().UnderlineType(), 0);
        QVERIFY(!edit->SelAttributes().Style().testFlag(TFontStyle::Underline));
    }

    // Without an engine window reads see a cleared record and writes are dropped.
    void withoutEngineWindow() {
        // Built without makeEditor, so no handle exists yet.
        TQxRichEdit edit;
        edit.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        QCOMPARE(edit.SelAttributes().Name(), QString());
        // Reads give empty and zero values, not the font set just before, since no engine window
        // holds a format yet.
        QCOMPARE(edit.SelAttributes().Size(), 0);
        QCOMPARE(edit.SelAttributes().Style(), TFontStyles());
        QCOMPARE(edit.SelAttributes().Color(), ColorValue(0));
        QCOMPARE(edit.SelAttributes().BackColor(), ColorValue(0));
        // This write is dropped and must not create a handle either, as the next line checks.
        edit.DefaultAttributes().SetSize(30);
        QVERIFY(!edit.HandleAllocated());
        edit.HandleNeeded();
        // After HandleNeeded the default size is the font's 9 points, not the dropped 30.
        QCOMPARE(edit.DefaultAttributes().Size(), 9);
    }

    // The control's font becomes the default format: when the window is created and when the font
    // changes.
    void defaultFormatFollowsTheFont() {
        TQxRichEdit edit;
        QFont font(QStringLiteral("DejaVu Serif"), 13);
        font.setItalic(true);
        edit.setFont(font);
        // The font was set before the handle existed, so these values come from window creation.
        edit.HandleNeeded();
        QCOMPARE(edit.DefaultAttributes().Name(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(edit.DefaultAttributes().Size(), 13);
        QCOMPARE(edit.DefaultAttributes().Style(), TFontStyles(TFontStyle::Italic));
        // The default colour reads as clWindowText, since a QFont carries none.
        QCOMPARE(edit.DefaultAttributes().Color(), clWindowText);
        QCOMPARE(edit.DefaultAttributes().Charset(), DEFAULT_CHARSET);

        // A font change on a live window updates the default format; the new font has no italic,
        // so the style clears.
        edit.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 8));
        QCOMPARE(edit.DefaultAttributes().Name(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(edit.DefaultAttributes().Size(), 8);
        QCOMPARE(edit.DefaultAttributes().Style(), TFontStyles());
        // 8 points times 20 gives 160 twips in the engine's own record.
        QCOMPARE(edit.EngineWindow()->getCharFormat(SCF_DEFAULT).yHeight, 160);

        // the font's colour and character set, which a QFont does not carry, come with it
        edit.SetFontColor(0x00008000);
        // Each setter changes only its own attribute: the face name taken from the QFont stays.
        edit.SetFontCharset(EASTEUROPE_CHARSET);
        QCOMPARE(edit.DefaultAttributes().Color(), ColorValue(0x00008000));
        QCOMPARE(edit.DefaultAttributes().Charset(), EASTEUROPE_CHARSET);
        QCOMPARE(edit.DefaultAttributes().Name(), QStringLiteral("DejaVu Sans Mono"));
    }

    void copyFromFont() {
        auto edit = makeEditor();
        QFont font(QStringLiteral("DejaVu Sans Mono"), 11);
        font.setBold(true);
        font.setStrikeOut(true);
        font.setFixedPitch(true);
        // Assign takes colour and charset beside the font, since a QFont carries neither.
        edit->DefaultAttributes().Assign(font, 0x000000FF, EASTEUROPE_CHARSET);
        const CHARFORMAT2 cf = edit->EngineWindow()->getCharFormat(SCF_DEFAULT);
        QCOMPARE(faceName(cf), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(cf.yHeight, 220);
        // The low four effect bits must hold exactly bold and strikeout, so italic and underline
        // are clear.
        QCOMPARE(cf.dwEffects & 0xF, CFE_BOLD | CFE_STRIKEOUT);
        QCOMPARE(cf.crTextColor, COLORREF(0x000000FF));
        // An explicit colour leaves the automatic colour flag off.
        QVERIFY(!(cf.dwEffects & CFE_AUTOCOLOR));
        QCOMPARE(cf.bCharSet, EASTEUROPE_CHARSET);
        // The low two bits of bPitchAndFamily hold the pitch, here FIXED_PITCH from setFixedPitch.
        QCOMPARE(cf.bPitchAndFamily & 3, FIXED_PITCH);
        // The weight keeps QFont's numeric bold value, not only the bold effect bit.
        QCOMPARE(cf.wWeight, std::uint16_t(QFont::Bold));
        QCOMPARE(edit->DefaultAttributes().Pitch(), TFontPitch::Fixed);

        // With clDefault as colour, the colour reads as clWindowText; a font without fixed pitch
        // resets Pitch to Default and the weight to Normal.
        edit->DefaultAttributes().Assign(QFont(QStringLiteral("DejaVu Sans"), 10), clDefault);
        QCOMPARE(edit->DefaultAttributes().Color(), clWindowText);
        QCOMPARE(edit->DefaultAttributes().Pitch(), TFontPitch::Default);
        QCOMPARE(edit->EngineWindow()->getCharFormat(SCF_DEFAULT).wWeight, std::uint16_t(QFont::Normal));
    }

    void copyBetweenAccessorsAndToFont() {
        auto edit = makeEditor("copy me");
        QFont font(QStringLiteral("DejaVu Serif"), 15);
        font.setUnderline(true);
        edit->DefaultAttributes().Assign(font);
        select(*edit, 0, 4);
        // The 30 points on the selection are overwritten by the next Assign, so Size must read 15
        // afterwards.
        edit->SelAttributes().SetSize(30);
        // Copies from one accessor to another directly, with no QFont in between.
        edit->SelAttributes().Assign(edit->DefaultAttributes());
        QCOMPARE(edit->SelAttributes().Name(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(edit->SelAttributes().Size(), 15);
        QCOMPARE(edit->SelAttributes().Style(), TFontStyles(TFontStyle::Underline));

        QFont out;
        // AssignTo goes the other way, filling a QFont from the selection's format.
        edit->SelAttributes().AssignTo(out);
        QCOMPARE(out.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(out.pointSize(), 15);
        QVERIFY(out.underline());
        // Bold is false because the copied style held only underline.
        QVERIFY(!out.bold());
    }
};

QX_REGISTER_TEST(TestTextAttributes)
#include "tst_textattributes.moc"
