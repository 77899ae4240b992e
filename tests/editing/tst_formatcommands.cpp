// The formatting commands of the second toolbar and the colour menu items, read back through the
// attribute accessors: styles, indices, face, size, colours, alignment, lists and line spacing.

#include "mainformfixture.h"

#include "platform/widgets/colorbutton.h"
#include "platform/widgets/fontnamebox.h"
#include "platform/widgets/sizebox.h"
#include "tests/support/files.h"
#include "tests/support/testregistry.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

using platform::ColorValue;
using qxtest::ShownMainform;

namespace {

// Maps a style bit to its toolbar button: 1 bold, 2 italic, 4 underline; any other value, which is
// 8 in the data, gives the strikeout button.
QToolButton* styleButton(TMainform& form, int style) {
    switch (style) {
    case 1: return form.tucne;
    case 2: return form.kurziva;
    case 4: return form.podtrzene;
    default: return form.preskrknute;
    }
}

// Chooses `name` ("automatic", "swatchN") in the drop-down palette of `button`.
void chooseInPalette(platform::ColorButton* button, const QString& name) {
    // The click is queued with a zero-delay timer, so it runs only when the event loop turns after
    // showDropDown has opened the palette. Whatever popup is active then is closed.
    QTimer::singleShot(0, button, [button, name] {
        button->dropDownPalette()->findChild<QToolButton*>(name)->click();
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    button->showDropDown();
}

// Collects the object names of the checked items of the line-spacing popup menu, in menu order.
// The tests compare the result with a one-name list to show that exactly one item is ticked.
QStringList ticked(TMainform& form) {
    QStringList names;
    for (QAction* item : form.radkovanipop->actions())
        if (item->isChecked()) names << item->objectName();
    return names;
}

}  // namespace

// Each slot builds its own ShownMainform, so no slot depends on state left by another. Positions
// are character offsets counted from 0.
class FormatCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // A style toggle reads the selection's start and writes only its own style: the other three
    // styles of every character stay as they were.
    void styleToggles_data() {
        // Each string holds one hex digit per character of "abcdef", read as that character's
        // style bits: 1 bold, 2 italic, 4 underline, 8 strikeout. Example, italic on "152400": the
        // first digit 1 has no italic, so italic is set everywhere: 1→3, 5→7, 2 stays, 4→6, 0→2,
        // giving "372622".
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("bold on plain") << 1 << "000000" << "111111" << true;
        // The text starts bold, so bold is cleared in every character: 1→0 and 3→2, and the 3
        // keeps its italic.
        QTest::newRow("bold on text starting bold") << 1 << "113300" << "002200" << false;
        QTest::newRow("bold on text starting plain") << 1 << "0022AA" << "1133BB" << true;
        QTest::newRow("italic keeps bold and underline") << 2 << "152400" << "372622" << true;
        QTest::newRow("underline off") << 4 << "4C0000" << "080000" << false;
        QTest::newRow("strikeout on mixed") << 8 << "0F0F00" << "8F8F88" << true;
    }
    void styleToggles() {
        QFETCH(int, style);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, pressed);
        ShownMainform f(QStringLiteral("abcdef"));
        f.setStyles(0, before);
        f.select(0, 6);
        // The focus goes to the font box first, so the check after the click shows that the
        // command hands the focus back to the editor.
        f.form.fontybox->setFocus();
        QToolButton* button = styleButton(f.form, style);
        button->click();
        QCOMPARE(f.styles(0, 6), after);
        QCOMPARE(button->isChecked(), pressed);
        QVERIFY(f.editorHasFocus());
        // one command, one undo step
        f.select(0, 6);
        f.editor().Undo();
        QCOMPARE(f.styles(0, 6), before);
    }

    // Subscript and superscript exclude each other; a toggle reads the selection's start.
    void indexToggles_data() {
        // Each digit is one character's index state, as the rows show: 0 plain, 1 subscript, 2
        // superscript.
        QTest::addColumn<bool>("superscript");  // hindex, else dindex
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("dindexBefore");
        QTest::addColumn<bool>("hindexBefore");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("dindexAfter");
        QTest::addColumn<bool>("hindexAfter");
        // The buttons' checked state is set apart from the text. Here hindex is checked over plain
        // text, yet dindex still turns subscript on, because the toggle looks only at the
        // selection's start.
        QTest::newRow("dindex on plain") << false << "0000" << false << true << "1111" << true << false;
        QTest::newRow("dindex on subscript") << false << "1111" << true << false << "0000" << false << false;
        // Superscript "2222" toggled with dindex becomes "1111", so the two index states never
        // exist together on a character.
        QTest::newRow("dindex on superscript") << false << "2222" << false << true << "1111" << true << false;
        // Mixed "1200" starts subscript, so dindex clears every index, including the superscript
        // 2.
        QTest::newRow("dindex on mixed starting subscript") << false << "1200" << true << false << "0000" << false << false;
        QTest::newRow("hindex on superscript") << true << "2222" << false << true << "0000" << false << false;
        QTest::newRow("hindex on subscript") << true << "1111" << true << false << "2222" << false << true;
        QTest::newRow("hindex on mixed starting plain") << true << "0121" << false << false << "2222" << false << true;
    }
    void indexToggles() {
        QFETCH(bool, superscript);
        QFETCH(QString, before);
        QFETCH(bool, dindexBefore);
        QFETCH(bool, hindexBefore);
        QFETCH(QString, after);
        QFETCH(bool, dindexAfter);
        QFETCH(bool, hindexAfter);
        ShownMainform f(QStringLiteral("x2yz"));
        f.setIndices(0, before);
        f.select(0, 4);
        f.form.dindex->setChecked(dindexBefore);
        f.form.hindex->setChecked(hindexBefore);
        (superscript ? f.form.hindex : f.form.dindex)->click();
        QCOMPARE(f.indices(0, 4), after);
        QCOMPARE(f.form.dindex->isChecked(), dindexAfter);
        QCOMPARE(f.form.hindex->isChecked(), hindexAfter);
        QVERIFY(f.editorHasFocus());
    }

    void faceFromTheFontBox() {
        ShownMainform f(QStringLiteral("Dobrý den"));
        // The test moves from item 0 to item 1, so it needs at least two families. With fewer it
        // is skipped, not failed.
        if (f.form.fontybox->count() < 2) QSKIP("needs two installed font families");
        f.select(0, 5);
        f.form.fontybox->setFaceName(f.form.fontybox->itemText(0));
        f.form.fontybox->setFocus();
        // Down in the focused box moves to item 1, and the face is applied at once without Enter.
        // The focus then returns to the editor.
        QTest::keyClick(f.form.fontybox, Qt::Key_Down);
        QCOMPARE(f.editor().SelAttributes().Name(), f.form.fontybox->itemText(1));
        QVERIFY(f.editorHasFocus());
        // Characters 6..9 are "den", outside the first selection, so their face must differ from
        // the one just chosen.
        f.select(6, 9);
        QVERIFY(f.editor().SelAttributes().Name() != f.form.fontybox->itemText(1));
    }

    // The size box writes its text as a whole number on Enter or when a size is chosen from its list.
    void sizeBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("focusInEditor");
        QTest::newRow("13 and Enter") << "13" << true << 13 << true;
        // Without Enter nothing is written: the size stays at the 10 set before typing, and the
        // focus stays in the box.
        QTest::newRow("13 without Enter") << "13" << false << 10 << false;
        QTest::newRow("beyond the list") << "200" << true << 200 << true;
        QTest::newRow("beyond what a size holds") << "999999999" << true << 107374182 << true;  // saturates
    }
    void sizeBox() {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(int, size);
        QFETCH(bool, focusInEditor);
        ShownMainform f(QStringLiteral("velikost"));
        f.select(0, 8);
        f.editor().SelAttributes().SetSize(10);
        f.form.velpisma->setFocus();
        // The box is cleared first so the typed text replaces what it showed instead of being
        // added to it.
        f.form.velpisma->lineEdit()->clear();
        QTest::keyClicks(f.form.velpisma, typed);
        if (enter) QTest::keyClick(f.form.velpisma, Qt::Key_Return);
        QCOMPARE(f.editor().SelAttributes().Size(), size);
        QCOMPARE(f.editorHasFocus(), focusInEditor);
    }

    // The arrow keys step through the list from the size shown and take nothing until Enter.
    void sizeStepsFromTheShownSize_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("stepped");
        // Stepping starts from the text in the box, not from the applied size 11. 13 is not in the
        // list, so Down takes the next larger listed size (14) and Up the next smaller (12). At
        // 74, the last, Down stays at 74.
        QTest::newRow("down from 11") << "11" << Qt::Key_Down << "12";
        QTest::newRow("up from 11") << "11" << Qt::Key_Up << "10";
        QTest::newRow("down from 13, not in the list") << "13" << Qt::Key_Down << "14";
        QTest::newRow("up from 13, not in the list") << "13" << Qt::Key_Up << "12";
        QTest::newRow("down from 74, the last") << "74" << Qt::Key_Down << "74";
        QTest::newRow("up from 100") << "100" << Qt::Key_Up << "74";
    }
    void sizeStepsFromTheShownSize() {
        QFETCH(QString, shown);
        QFETCH(Qt::Key, key);
        QFETCH(QString, stepped);
        ShownMainform f(QStringLiteral("velikost"));
        f.select(0, 8);
        f.editor().SelAttributes().SetSize(11);
        f.form.velpisma->setFocus();
        f.form.velpisma->setEditText(shown);
        QTest::keyClick(f.form.velpisma, key);
        QCOMPARE(f.form.velpisma->currentText(), stepped);
        // The arrow only changes the shown text. The selection keeps 11 until Return below applies
        // the stepped value.
        QCOMPARE(f.editor().SelAttributes().Size(), 11);
        QVERIFY(f.form.velpisma->hasFocus());
        QTest::keyClick(f.form.velpisma, Qt::Key_Return);
        QCOMPARE(f.editor().SelAttributes().Size(), stepped.toInt());
        QVERIFY(f.editorHasFocus());
    }

    void sizeChosenFromTheList() {
        ShownMainform f(QStringLiteral("velikost"));
        f.select(0, 8);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is emitted by hand with index 19.
        f.form.velpisma->setCurrentIndex(19);
        emit f.form.velpisma->activated(19);  // "74" chosen in the drop-down list
        QCOMPARE(f.editor().SelAttributes().Size(), 74);
        QVERIFY(f.editorHasFocus());
    }

    // Three digits fit in the box.
    void sizeBoxShowsThreeDigits() {
        ShownMainform f;
        const QLineEdit* field = f.form.velpisma->lineEdit();
        // The visible field must be at least as wide as the advance of "100" in the field's own
        // font.
        QVERIFY(field->width() >= field->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    }

    // A text that is no whole number is refused silently: no message, no log, the size kept and
    // shown again, the focus still in the box.
    void sizeBoxRefusesWhatIsNoNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "abc";
        QTest::newRow("digit and letter") << "1a";
        QTest::newRow("empty") << "";
    }
    void sizeBoxRefusesWhatIsNoNumber() {
        QFETCH(QString, typed);
        ShownMainform f(QStringLiteral("velikost"));
        f.select(0, 8);
        f.editor().SelAttributes().SetSize(10);
        f.form.velpisma->setFocus();
        f.form.velpisma->lineEdit()->clear();
        QTest::keyClicks(f.form.velpisma, typed);
        QTest::keyClick(f.form.velpisma, Qt::Key_Return);
        QVERIFY(f.dialogs->messages().isEmpty());
        QVERIFY(f.dialogs->unexpected().isEmpty());
        // No error.log in the fixture's folder shows that nothing was logged.
        QVERIFY(!QFile::exists(f.folder.file(QStringLiteral("error.log"))));
        QCOMPARE(f.editor().SelAttributes().Size(), 10);
        // The box shows the kept size 10 again, in place of the refused text.
        QCOMPARE(f.form.velpisma->currentText(), QStringLiteral("10"));
        QVERIFY(f.form.velpisma->hasFocus());
    }

    // The colour buttons write their colour when it changes; "Automatická" is the automatic colour.
    void colourButtons_data() {
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<quint32>("expected");
        // Colours are 0x00BBGGRR values: 0x000000FF is red and 0x0000FFFF is yellow. The automatic
        // choice gives the system window-text colour for text and the window colour for
        // background.
        QTest::newRow("text automatic") << false << "automatic" << quint32(platform::clWindowText);
        QTest::newRow("text red") << false << "swatch16" << quint32(0x000000FF);
        QTest::newRow("back automatic") << true << "automatic" << quint32(platform::clWindow);
        QTest::newRow("back yellow") << true << "swatch26" << quint32(0x0000FFFF);
    }
    void colourButtons() {
        QFETCH(bool, back);
        QFETCH(QString, choice);
        QFETCH(quint32, expected);
        ShownMainform f(QStringLiteral("barevný text"));
        f.select(0, 12);
        TQxTextAttributes& a = f.editor().SelAttributes();
        // Grey 0x00808080 is set first, so every choice differs from the current colour; the
        // buttons write only on a change.
        back ? a.SetBackColor(0x00808080) : a.SetColor(0x00808080);
        chooseInPalette(back ? f.form.bpozaditextu : f.form.barvatextu, choice);
        f.select(0, 12);
        QCOMPARE(back ? a.BackColor() : a.Color(), ColorValue(expected));
    }

    // Choosing the colour the button already shows changes nothing.
    void sameColourTwiceWritesNothing() {
        ShownMainform f(QStringLiteral("červená"));
        f.select(0, 7);
        // The first choice makes the text red. The second picks the same swatch, and Modified
        // stays false after SetModified(false), which shows nothing was written.
        chooseInPalette(f.form.barvatextu, QStringLiteral("swatch16"));  // red
        QCOMPARE(f.editor().SelAttributes().Color(), ColorValue(0x000000FF));
        f.editor().SetModified(false);
        chooseInPalette(f.form.barvatextu, QStringLiteral("swatch16"));
        QCOMPARE(f.editor().SelAttributes().Color(), ColorValue(0x000000FF));
        QVERIFY(!f.editor().Modified());
    }

    // One colour dialog serves both menu items and starts from the last colour chosen in it; a cancel
    // changes nothing but the focus still goes to the editor.
    void colourMenuItems() {
        ShownMainform f(QStringLiteral("menu barev"));
        f.select(0, 4);
        f.form.fontybox->setFocus();
        // The dialog is answered with red 0x10, green 0x20, blue 0x30; in 0x00BBGGRR form that
        // reads 0x00302010. The first opening starts from black.
        f.dialogs->answerColor(QColor(0x10, 0x20, 0x30));
        f.form.Barvapsma1->trigger();
        QCOMPARE(f.dialogs->lastColorInitial(), QColor(Qt::black));
        QCOMPARE(f.editor().SelAttributes().Color(), ColorValue(0x00302010));
        QVERIFY(f.editorHasFocus());

        f.form.fontybox->setFocus();
        // The background item opens the same dialog, which starts from the colour chosen through
        // the text-colour item. The cancel leaves the background at clWindow.
        f.dialogs->cancelColorDialog();
        f.form.Barvapozadpsma1->trigger();
        QCOMPARE(f.dialogs->lastColorInitial(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(f.editor().SelAttributes().BackColor(), platform::clWindow);
        QVERIFY(f.editorHasFocus());

        // After the cancel the dialog still starts from 0x10,0x20,0x30, so a cancel does not
        // change the remembered colour. Yellow is then written to the background, and the text
        // colour is left alone.
        f.dialogs->answerColor(QColor(0xFF, 0xFF, 0x00));
        f.form.Barvapozadpsma1->trigger();
        QCOMPARE(f.dialogs->lastColorInitial(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(f.editor().SelAttributes().BackColor(), ColorValue(0x0000FFFF));
        QCOMPARE(f.editor().SelAttributes().Color(), ColorValue(0x00302010));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // Justify over three paragraphs justifies all three and presses only its own button.
    void alignmentOverParagraphs() {
        ShownMainform f(QStringLiteral("jedna\rdva\rtři\rčtyři"));
        // Paragraphs start at 0, 6, 10 and 14. The range 2..12 touches "jedna", "dva" and "tři"
        // and leaves "čtyři" at 14 out.
        f.select(2, 12);
        f.form.fontybox->setFocus();
        f.form.czarovnani->click();
        QCOMPARE(f.form.lzarovnani->isChecked(), false);
        QCOMPARE(f.form.szarovnani->isChecked(), false);
        QCOMPARE(f.form.pzarovnani->isChecked(), false);
        QCOMPARE(f.form.czarovnani->isChecked(), true);
        QVERIFY(f.form.fontybox->hasFocus());  // the alignment buttons leave the focus where it is
        for (int paragraph : {0, 6, 10}) {
            f.select(paragraph, paragraph);
            QCOMPARE(f.editor().Paragraph().Alignment(), TParaAlignment::Justify);
        }
        f.select(14, 14);
        QCOMPARE(f.editor().Paragraph().Alignment(), TParaAlignment::Left);
        f.form.czarovnani->click();  // pressing the pressed button keeps it pressed
        QVERIFY(f.form.czarovnani->isChecked());
        f.form.szarovnani->click();
        QCOMPARE(f.editor().Paragraph().Alignment(), TParaAlignment::Center);
        QVERIFY(f.form.szarovnani->isChecked() && !f.form.czarovnani->isChecked());
    }

    void numberedList() {
        ShownMainform f(QStringLiteral("odstavec"));
        TQxParaAttributes& p = f.editor().Paragraph();
        // An indent of 20 is kept when numbering turns on. Turning numbering off resets the indent
        // to 0, and turning it on again from 0 raises it to 10.
        p.SetLeftIndent(20);
        f.form.cisodraz->click();
        // Numbering 2 is the numbered list and 1 the bulleted one, as listKindsSwitchInOneClick
        // also checks.
        QCOMPARE(p.Numbering(), 2);
        QCOMPARE(p.LeftIndent(), 20);
        QCOMPARE(p.GetAttributes().wNumberingStart, 1);
        QCOMPARE(p.GetAttributes().wNumberingStyle, richedit::PFNS_PERIOD);
        QVERIFY(f.form.cisodraz->isChecked());
        f.form.cisodraz->click();
        QCOMPARE(p.Numbering(), 0);
        QCOMPARE(p.LeftIndent(), 0);
        QVERIFY(!f.form.cisodraz->isChecked());
        f.form.cisodraz->click();
        QCOMPARE(p.LeftIndent(), 10);  // numbers need at least 10 points
    }

    // Numbers to bullets and back take one click each.
    void listKindsSwitchInOneClick() {
        ShownMainform f(QStringLiteral("odstavec"));
        TQxParaAttributes& p = f.editor().Paragraph();
        // Numbers, then bullets: the bullet click replaces the numbering directly, with no click
        // needed to turn numbers off first.
        f.form.cisodraz->click();
        f.form.tecodraz->click();
        QCOMPARE(p.Numbering(), 1);
        QVERIFY(f.form.tecodraz->isChecked());
        QVERIFY(!f.form.cisodraz->isChecked());
        f.form.cisodraz->click();
        QCOMPARE(p.Numbering(), 2);
        QVERIFY(f.form.cisodraz->isChecked());
        QVERIFY(!f.form.tecodraz->isChecked());
        // This click turns numbering off. The next two turn bullets on and off again, leaving no
        // list and an indent of 0.
        f.form.cisodraz->click();
        f.form.tecodraz->click();
        f.form.tecodraz->click();
        QCOMPARE(p.Numbering(), 0);
        QCOMPARE(p.LeftIndent(), 0);
        QVERIFY(!f.form.tecodraz->isChecked());
    }

    void lineSpacingMenu() {
        ShownMainform f(QStringLiteral("jedna\rdva"));
        // The range 0..7 reaches into "dva", which starts at 6, so both paragraphs change;
        // position 8 below checks the second one.
        f.select(0, 7);
        TQxParaAttributes& p = f.editor().Paragraph();
        QCOMPARE(ticked(f.form), QStringList{QStringLiteral("normalni")});
        f.form.fontybox->setFocus();
        // radku3 means exactly 30 points: rule 4 with a spacing of 30.
        f.form.radku3->trigger();
        QCOMPARE(p.LineSpacingRule(), 4);
        QCOMPARE(p.LineSpacing(), 30);
        QCOMPARE(ticked(f.form), QStringList{QStringLiteral("radku3")});
        QVERIFY(f.editorHasFocus());
        f.form.normalni->trigger();
        QCOMPARE(p.LineSpacingRule(), 0);
        QCOMPARE(p.LineSpacing(), 30);  // kept, without effect under single spacing
        QCOMPARE(ticked(f.form), QStringList{QStringLiteral("normalni")});
        f.form.normalni->trigger();  // choosing the ticked item keeps its tick
        QCOMPARE(ticked(f.form), QStringList{QStringLiteral("normalni")});
        f.form.radku15->trigger();
        QCOMPARE(p.LineSpacingRule(), 1);
        f.form.radku2->trigger();
        QCOMPARE(p.LineSpacingRule(), 2);
        QCOMPARE(ticked(f.form), QStringList{QStringLiteral("radku2")});
        f.select(8, 8);
        QCOMPARE(p.LineSpacingRule(), 2);  // both paragraphs
        // dalsi cannot carry a tick, unlike the spacing items.
        QVERIFY(!f.form.dalsi->isCheckable());
    }

    // The face of the line-spacing button changes nothing and gives the focus to the editor.
    void lineSpacingButtonFace() {
        ShownMainform f(QStringLiteral("text"));
        f.form.fontybox->setFocus();
        // Clicking the button face writes no spacing: the document stays unmodified and normalni
        // stays the one ticked item. The choices are in radkovanipop, the button's menu.
        f.form.radkovani->click();
        QVERIFY(f.editorHasFocus());
        QVERIFY(!f.editor().Modified());
        QCOMPARE(ticked(f.form), QStringList{QStringLiteral("normalni")});
        QCOMPARE(f.form.radkovani->menu(), f.form.radkovanipop);
    }
};

QX_REGISTER_TEST(FormatCommandsTest)
#include "tst_formatcommands.moc"
