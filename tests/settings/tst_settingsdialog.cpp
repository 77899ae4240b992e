// The settings dialog on the real main window: the tab each command opens, the values it shows, what
// OK writes, the font tab's preview and "Použít Nastavení", and Storno.
#include "app/ed.h"

#include "editing/QxParaAttributes.h"
#include "editing/QxRichEdit.h"
#include "editing/QxTextAttributes.h"
#include "platform/widgets/colorbutton.h"
#include "platform/widgets/folderfield.h"
#include "platform/widgets/fontnamebox.h"
#include "platform/widgets/spinfields.h"
#include "settings/nastprog.h"
#include "settings/underlinelist.h"
#include "tests/editing/mainformfixture.h"
#include "tests/support/testregistry.h"

#include <QAction>
#include <QFocusEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <QSet>

#include <algorithm>
#include <functional>

using qxtest::ShownMainform;

namespace {

// Runs `open` and, inside the modal dialog, `inside`; closes the dialog with Storno when `inside`
// left it open. False when no dialog came.
bool inDialog(const std::function<void()>& open, const std::function<void(Tnastaveni&)>& inside) {
    // Set only from inside the timer slot, so it stays false when the slot fires while no visible
    // dialog is reachable through the global nastaveni, or when open() returns before any event
    // loop runs and the timer is destroyed unfired.
    bool opened = false;
    QTimer timer;
    timer.setSingleShot(true);
    // A zero-interval single-shot timer fires only once an event loop runs, which here is the
    // dialog's own modal loop started by open(), so the slot sees the dialog already shown and the
    // loop still running.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        Tnastaveni* dialog = nastaveni;
        if (!dialog || !dialog->isVisible()) return;
        opened = true;
        inside(*dialog);
        // When inside pressed OK, Enter or the close box, the dialog is already hidden and this
        // click is skipped; otherwise Storno ends the modal loop so open() can return.
        if (dialog->isVisible()) dialog->f2storno->click();
    });
    timer.start(0);
    open();
    return opened;
}

// setCurrentIndex alone does not emit activated, which is the signal for a user's choice, so it is
// emitted by hand to run the dialog's handlers as a real pick from the list would.
void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

}  // namespace

// Each test opens the dialog through a real main window command and checks either the controls
// inside the modal loop or the main window's state after it closes.
class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    // The Czech locale makes the decimal fields use a comma, which the expected texts such as
    // "1,2" and "1,46666666666667" rely on; cleanup restores the C locale for later tests.
    void init() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void opensOnTheCommandsTab_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("tab");
        // Each row gives the object name of an action or tool button and the tab it must open on:
        // the options commands open tab 0, the paragraph commands tab 2 and the font commands tab
        // 3.
        QTest::newRow("Možnosti...") << "Monosti1" << 0;
        QTest::newRow("toolbar Možnosti") << "ToolButton7" << 0;
        QTest::newRow("context Možnosti") << "Monosti2" << 0;
        QTest::newRow("Odstavec") << "Odstavec1" << 2;
        QTest::newRow("Další......") << "dalsi" << 2;
        QTest::newRow("Písmo...") << "Psmo1" << 3;
        QTest::newRow("toolbar Písmo...") << "ToolButton5" << 3;
        QTest::newRow("context Písmo") << "Psmo2" << 3;
    }
    void opensOnTheCommandsTab() {
        QFETCH(QString, command);
        QFETCH(int, tab);
        ShownMainform f;
        int shown = -1;
        QString caption;
        QSize size;
        const bool opened = inDialog(
            [&] {
                // Action names are tried first, and anything that is not an action is taken to be
                // a tool button of the same name.
                if (auto* action = f.form.findChild<QAction*>(command)) action->trigger();
                else f.form.findChild<QToolButton*>(command)->click();
            },
            [&](Tnastaveni& d) {
                shown = d.PageControl1->currentIndex();
                caption = d.windowTitle();
                size = d.size();
            });
        QVERIFY(opened);
        QCOMPARE(shown, tab);
        QCOMPARE(caption, QStringLiteral("Nastavení Programu"));
        QCOMPARE(size, QSize(419, 393));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    void showsTheWindowsAndTheParagraphsValues() {
        ShownMainform f(QStringLiteral("odstavec"));
        // The indent fields show the stored value divided by 30, so 44 becomes 1,46666666666667
        // and 4 becomes 0,133333333333333.
        f.form.editor->Paragraph().SetFirstIndent(44);
        f.form.editor->Paragraph().SetRightIndent(4);
        f.form.editor->Paragraph().SetAlignment(TParaAlignment::Justify);
        // 90000 ms is one and a half minutes, and the minute field shows 1; OK then writes back 1
        // × 60000, which the check after the dialog expects.
        f.form.Timer2->setInterval(90000);
        // The running timer is what makes autosavecheck come up checked.
        f.form.Timer2->start();
        f.form.SaveFolder = QStringLiteral("/tmp/dokumenty/");
        f.form.editor->SetUndoLimit(33);
        f.form.SetRecoveryInterval(90);
        QVERIFY(inDialog([&] { f.form.Monosti1Click(); }, [&](Tnastaveni& d) {
            QCOMPARE(d.zlevaod->text(), QStringLiteral("1,46666666666667"));
            QCOMPARE(d.zpravaod->text(), QStringLiteral("0,133333333333333"));
            QCOMPARE(d.zarovnaniob->currentText(), QStringLiteral("Do bloku"));
            QVERIFY(d.autosavecheck->isChecked());
            QCOMPARE(d.SpinEdit1->value(), 1);
            QCOMPARE(d.Umistenislozky->text(), QStringLiteral("/tmp/dokumenty/"));
            QCOMPARE(d.zpetkrat->value(), 33);
            QCOMPARE(d.obnova->value(), 90);
            QVERIFY(d.zalomeniradku->isChecked());
            QVERIFY(d.stavovyradek->isChecked());
            QVERIFY(d.Pravitko->isChecked());
            d.f2ok->click();
        }));
        QCOMPARE(f.form.Timer2->interval(), 60000);
        // Untouched indents come back as they were.
        QCOMPARE(f.form.editor->Paragraph().FirstIndent(), 44);
        QCOMPARE(f.form.editor->Paragraph().RightIndent(), 4);
    }

    void anIntervalBelowAMinuteShowsOne() {
        ShownMainform f;
        // Half a minute also shows as 1 minute, and since the timer was never started the box is
        // unchecked, so OK leaves autosave off with a 60000 ms interval.
        f.form.Timer2->setInterval(30000);
        QVERIFY(inDialog([&] { f.form.Monosti1Click(); }, [&](Tnastaveni& d) {
            QVERIFY(!d.autosavecheck->isChecked());
            QCOMPARE(d.SpinEdit1->value(), 1);
            d.f2ok->click();
        }));
        QCOMPARE(f.form.Timer2->interval(), 60000);
        QVERIFY(!f.form.Timer2->isActive());
    }

    void okAppliesTheGeneralAndViewTabsAndKeepsTheModifiedFlag() {
        ShownMainform f(QStringLiteral("text"));
        f.form.editor->SetSelText(QStringLiteral("!"));
        QVERIFY(f.form.editor->Modified());
        // The folder field's button opens the folder picker, and this queued answer is what it
        // receives, so SaveFolder ends up as this path rather than one typed into the field.
        f.dialogs->answerFolder(QStringLiteral("/tmp/vybrana/"));
        QVERIFY(inDialog([&] { f.form.Monosti1Click(); }, [&](Tnastaveni& d) {
            d.autosavecheck->setChecked(true);
            d.SpinEdit1->setValue(5);
            d.zpetkrat->setValue(7);
            d.Umistenislozky->button()->click();
            d.zalomeniradku->setChecked(false);
            d.stavovyradek->setChecked(false);
            d.Pravitko->setChecked(false);
            d.f2ok->click();
        }));
        QVERIFY(f.form.Timer2->isActive());
        QVERIFY(f.form.AutosaveEnabled);
        // Five minutes on the spin field gives 5 × 60000 ms.
        QCOMPARE(f.form.Timer2->interval(), 300000);
        QCOMPARE(f.form.editor->UndoLimit(), 7);
        QCOMPARE(f.form.SaveFolder, QStringLiteral("/tmp/vybrana/"));
        QVERIFY(f.form.statusBar()->isHidden());
        QVERIFY(f.form.ruler->isHidden());
        QVERIFY(!f.form.editor->WordWrap());
        // Typing "!" made the document modified, and OK must not reset that flag even though it
        // changes word wrap and other editor settings.
        QVERIFY(f.form.editor->Modified());
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // What OK set on the main window is in its configuration at the next start.
    void generalAndViewSettingsSurviveARestart() {
        // The scoped program folder holds the configuration that the first window writes and the
        // second window reads back.
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        {
            // The inner block destroys the first window after close(), so its settings are written
            // before the second window is created.
            TMainform form;
            form.FormCreate({});
            form.show();
            QVERIFY(inDialog([&] { form.Monosti1Click(); }, [&](Tnastaveni& d) {
                d.autosavecheck->setChecked(true);
                d.SpinEdit1->setValue(4);
                d.zpetkrat->setValue(12);
                d.obnova->setFieldValue(5000);  // beyond the field's hour
                d.Umistenislozky->setText(QStringLiteral("/tmp/jinam/"));
                d.zalomeniradku->setChecked(false);
                d.stavovyradek->setChecked(false);
                d.f2ok->click();
            }));
            QVERIFY(form.close());
        }
        TMainform again;
        again.FormCreate({});
        QVERIFY(again.Timer2->isActive());
        // Four minutes is 240000 ms, and the recovery interval of 5000 is stored as 3600, the
        // field's upper limit.
        QCOMPARE(again.Timer2->interval(), 240000);
        QCOMPARE(again.editor->UndoLimit(), 12);
        QCOMPARE(again.RecoveryInterval(), 3600);
        QCOMPARE(again.SaveFolder, QStringLiteral("/tmp/jinam/"));
        QVERIFY(!again.editor->WordWrap());
        QVERIFY(again.statusBar()->isHidden());
        // Pravitko was left checked, so the ruler stays shown while the status bar, which was
        // unchecked, stays hidden.
        QVERIFY(!again.ruler->isHidden());
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    void shortcutButtonsGoThroughTheShortcutLibrary() {
        ShownMainform f;  // a program folder without the libraries
        f.dialogs->expectMessage();
        // Clicking plocha should call into the shortcut library, and without it the only result is
        // the one expected message.
        QVERIFY(inDialog([&] { f.form.Monosti1Click(); }, [&](Tnastaveni& d) { d.plocha->click(); }));
        QCOMPARE(f.dialogs->messages(), QStringList{QStringLiteral("dynamická knihovna quilcsc.dll nenalezena")});
    }

    void lineSpacingItems_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("spacing");
        // Each row is a list item index and the spacing field value after choosing it with 20
        // already typed: item 3 sets 12, item 4 keeps 20, item 5 sets 3; the paragraph's rule is
        // then the same number as the item.
        QTest::newRow("Nejméně puts 12") << 3 << 12;
        QTest::newRow("Přesně keeps the height") << 4 << 20;
        QTest::newRow("Násobky puts 3") << 5 << 3;
    }
    void lineSpacingItems() {
        QFETCH(int, item);
        QFETCH(int, spacing);
        ShownMainform f(QStringLiteral("řádky"));
        QVERIFY(inDialog([&] { f.form.Odstavec1Click(); }, [&](Tnastaveni& d) {
            d.vyskam->setValue(20);
            choose(d.radkovanim, item);
            QCOMPARE(d.vyskam->value(), spacing);
            d.f2ok->click();
        }));
        QCOMPARE(f.form.editor->Paragraph().LineSpacingRule(), item);
        QCOMPARE(f.form.editor->Paragraph().LineSpacing(), spacing);
    }

    void okWritesOnlyTheParagraphValuesTheUserChanged() {
        ShownMainform f(QStringLiteral("první\rdruhý"));
        // Only the first paragraph is centred and indented; the selection from 0 to 10 then covers
        // both paragraphs of the 11-character text.
        f.select(0, 1);
        f.form.editor->Paragraph().SetAlignment(TParaAlignment::Center);
        f.form.editor->Paragraph().SetFirstIndent(4);
        f.select(0, 10);
        QVERIFY(inDialog([&] { f.form.Odstavec1Click(); }, [&](Tnastaveni& d) {
            // Only the right indent is edited: 1,5 × 30 gives 45 for both paragraphs, while each
            // keeps its own alignment and first indent because those fields were not touched.
            d.zpravaod->lineEdit()->setText(QStringLiteral("1,5"));
            d.f2ok->click();
        }));
        f.select(0, 0);
        QCOMPARE(f.form.editor->Paragraph().Alignment(), TParaAlignment::Center);
        QCOMPARE(f.form.editor->Paragraph().FirstIndent(), 4);
        QCOMPARE(f.form.editor->Paragraph().RightIndent(), 45);
        // Position 8 lies inside the second paragraph, which still has its left alignment.
        f.select(8, 8);
        QCOMPARE(f.form.editor->Paragraph().Alignment(), TParaAlignment::Left);
        QCOMPARE(f.form.editor->Paragraph().RightIndent(), 45);
    }

    void fontAppliedToTheSelectionInPointsAndThePreviewInPixels() {
        ShownMainform f(QStringLiteral("písmo"));
        f.select(0, 3);
        QVERIFY(inDialog([&] { f.form.Psmo1Click(); }, [&](Tnastaveni& d) {
            // Picking a size from the list updates the preview at once, before anything is
            // applied.
            choose(d.velpisma, d.velpisma->findText(QStringLiteral("12")));
            QCOMPARE(d.nahledpisma->DefaultAttributes().Height(), 12);
            choose(d.Stylpisma, 1);
            QVERIFY(d.nahledpisma->DefaultAttributes().Style().testFlag(TFontStyle::Bold));
            // The same value is given both to the colour button and to the expected preview
            // colour, so the check tests only that the value reaches the preview.
            d.bpisma->setSelectedColor(0x000000FF);
            QCOMPARE(d.nahledpisma->DefaultAttributes().Color(), platform::ColorValue(0x000000FF));
            // Checking the underline box enables the underline list and selects its first picture
            // item, which is type 1.
            d.CheckBox3->click();
            QVERIFY(d.CheckBox3->isChecked());
            QVERIFY(d.ComboBox1->isEnabled());
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Bitmap 1"));
            // Button1 applies the tab to the selection right away, so the Storno that follows does
            // not take back what was already applied.
            d.Button1->click();
            d.f2storno->click();
        }));
        f.select(0, 3);
        TQxTextAttributes& sel = f.form.editor->SelAttributes();
        QCOMPARE(sel.Size(), 12);
        QVERIFY(sel.Style().testFlag(TFontStyle::Bold));
        QCOMPARE(sel.UnderlineType(), 1);
        QCOMPARE(sel.Color(), platform::ColorValue(0x000000FF));
        // Applying also updates the main window's bold and underline toggles to match the
        // selection.
        QVERIFY(f.form.tucne->isChecked());
        QVERIFY(f.form.podtrzene->isChecked());
        // Storno kept it; the rest of the text is untouched.
        f.select(3, 5);
        QCOMPARE(f.form.editor->SelAttributes().UnderlineType(), 0);
    }

    // Styles: bold 1, italic 2. "Tučné" and "Kurzíva" leave a default format that already has them.
    void styleItemsOnSelectionAndDefault_data() {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("after");
        // Columns are whether a 4-character selection or the default format is the target, the
        // style bits before, the list item chosen and the bits expected after, compared after
        // masking with 3; for example, default bold (1) with Kurzíva (2) becomes 2, while selected
        // bold and italic (3) with Tučné (1) becomes 1.
        QTest::newRow("selection Tučné") << true << 3 << 1 << 1;
        QTest::newRow("default Tučné, bold already") << false << 3 << 1 << 3;
        QTest::newRow("default Kurzíva") << false << 1 << 2 << 2;
        QTest::newRow("selection Obyčejné") << true << 3 << 0 << 0;
        QTest::newRow("default TučnéKurzíva") << false << 0 << 3 << 3;
    }
    void styleItemsOnSelectionAndDefault() {
        QFETCH(bool, selection);
        QFETCH(int, before);
        QFETCH(int, item);
        QFETCH(int, after);
        ShownMainform f(QStringLiteral("styl"));
        // The reference is taken before the dialog opens, and the same selection is restored
        // afterwards so that it refers to the same text again.
        TQxTextAttributes& target = selection ? f.form.editor->SelAttributes() : f.form.editor->DefaultAttributes();
        f.select(0, selection ? 4 : 0);
        target.SetStyle(TFontStyles::fromInt(before));
        QVERIFY(inDialog([&] { f.form.Psmo1Click(); }, [&](Tnastaveni& d) {
            choose(d.Stylpisma, item);
            d.Button1->click();
        }));
        f.select(0, selection ? 4 : 0);
        QCOMPARE(int(target.Style().toInt()) & 3, after);
    }

    void underlineItemsGiveTheirTypes_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("type");
        // Each row maps a list item index to the underline type it gives, which is not the same
        // number: items 2, 3 and 4 give 4, 6 and 8.
        QTest::newRow("Bez podtržení") << 0 << 0;
        QTest::newRow("Bitmap 1") << 1 << 1;
        QTest::newRow("Bitmap 2") << 2 << 4;
        QTest::newRow("Bitmap 5") << 3 << 6;
        QTest::newRow("Bitmap 6") << 4 << 8;
    }
    void underlineItemsGiveTheirTypes() {
        QFETCH(int, item);
        QFETCH(int, type);
        ShownMainform f(QStringLiteral("podtržení"));
        f.select(0, 4);
        int previewType = -1;
        // Nastavenpsma1Click is a further command that opens the same font tab.
        QVERIFY(inDialog([&] { f.form.Nastavenpsma1Click(); }, [&](Tnastaveni& d) {
            d.CheckBox3->click();
            choose(d.ComboBox1, item);
            previewType = d.nahledpisma->DefaultAttributes().UnderlineType();
            d.Button1->click();
        }));
        QCOMPARE(previewType, type);
        f.select(0, 4);
        QCOMPARE(f.form.editor->SelAttributes().UnderlineType(), type);
        // The main window's underline toggle is on exactly when the applied type is not 0.
        QCOMPARE(f.form.podtrzene->isChecked(), type != 0);
    }

    void withoutASelectionTheFontGoesToTheDefaultFormat() {
        ShownMainform f(QStringLiteral("výchozí"));
        // An empty selection at position 2 sends the applied font to the default format instead of
        // to the text.
        f.select(2, 2);
        QVERIFY(inDialog([&] { f.form.Psmo1Click(); }, [&](Tnastaveni& d) {
            choose(d.velpisma, d.velpisma->findText(QStringLiteral("20")));
            d.CheckBox4->click();
            d.Button1->click();
        }));
        QCOMPARE(f.form.editor->DefaultAttributes().Size(), 20);
        QVERIFY(f.form.editor->DefaultAttributes().Style().testFlag(TFontStyle::StrikeOut));
        // CheckBox4 is strikeout, and applying it also checks the main window's strikeout toggle.
        QVERIFY(f.form.preskrknute->isChecked());
    }

    // Every setting of the tab goes to the default format: the text typed afterwards has all of them,
    // and the preview showed each as it was chosen.
    void everyFontSettingReachesTheDefaultFormatAndThePreview() {
        ShownMainform f;
        bool underlineShown = false, strikeShown = false, backShown = false;
        QVERIFY(inDialog([&] { f.form.Psmo1Click(); }, [&](Tnastaveni& d) {
            // Each preview feature is detected by grabbing the preview widget and comparing images
            // before and after the click.
            const auto look = [&] { return d.nahledpisma->grab().toImage(); };
            choose(d.Stylpisma, 2);
            choose(d.velpisma, d.velpisma->findText(QStringLiteral("16")));
            d.bpisma->setSelectedColor(0x00FF0000);
            QImage before = look();
            d.CheckBox3->click();
            underlineShown = look() != before;
            before = look();
            d.CheckBox4->click();
            strikeShown = look() != before;
            // The scan below looks for at least one pixel of exactly this background colour
            // anywhere in the preview.
            d.bppisma->setSelectedColor(0x0000FFFF);  // yellow
            const QImage image = look();
            for (int y = 0; y < image.height() && !backShown; ++y)
                for (int x = 0; x < image.width() && !backShown; ++x) backShown = image.pixelColor(x, y) == QColor(Qt::yellow);
            d.Button1->click();
            d.f2ok->click();
        }));
        QVERIFY(underlineShown);
        QVERIFY(strikeShown);
        QVERIFY(backShown);
        f.form.editor->setFocus();
        // Text typed after the dialog closes takes the default format, so its attributes prove
        // that OK and Button1 stored every choice.
        QTest::keyClicks(f.form.editor, QStringLiteral("abc"));
        f.select(0, 3);
        TQxTextAttributes& typed = f.form.editor->SelAttributes();
        QVERIFY(typed.Style().testFlag(TFontStyle::Italic));
        QVERIFY(!typed.Style().testFlag(TFontStyle::Bold));
        QVERIFY(typed.Style().testFlag(TFontStyle::StrikeOut));
        QCOMPARE(typed.UnderlineType(), 1);
        QCOMPARE(typed.Size(), 16);
        QCOMPARE(typed.Color(), platform::ColorValue(0x00FF0000));
        QCOMPARE(typed.BackColor(), platform::ColorValue(0x0000FFFF));
    }

    void theFontTabShowsThePreviewsColoursAndHeight() {
        ShownMainform f;
        QVERIFY(inDialog([&] { f.form.Psmo1Click(); }, [&](Tnastaveni& d) {
            // A new window's default size shows as 11, and the underline list holds 5 items but
            // stays disabled until the underline box is checked.
            QCOMPARE(d.velpisma->currentText(), QStringLiteral("11"));
            QCOMPARE(d.ComboBox1->count(), 5);
            QVERIFY(!d.ComboBox1->isEnabled());
            // The preview text is four lines separated by CR LF, without a line break after the
            // last one.
            QCOMPARE(d.nahledpisma->Text(), QStringLiteral("Náhled Nastavení Písma\r\nNáhled Nastavení Písma\r\n"
                                                          "Náhled Nastavení Písma\r\nNáhled Nastavení Písma"));
        }));
    }

    // Each picture item shows its line at (left + 2, top + 2) on the list's background.
    void underlineItemsAreDrawnWithTheirPictures() {
        QComboBox list;
        // FillUnderlineList stores each item's picture under Qt::UserRole + 1, and the drawer
        // paints that picture for the item.
        FillUnderlineList(list);
        UnderlineItemDrawer drawer;
        QStyleOptionViewItem option;
        option.palette.setColor(QPalette::Base, Qt::white);
        option.palette.setColor(QPalette::Text, Qt::black);
        option.rect = QRect(0, 0, 200, 24);
        // An item is 16 pixels high whatever the option's rectangle of 24 pixels.
        QCOMPARE(drawer.sizeHint(option, list.model()->index(1, 0)).height(), 16);
        QImage image(200, 24, QImage::Format_RGB32);
        QPainter painter(&image);
        drawer.paint(&painter, option, list.model()->index(1, 0));
        painter.end();
        QVERIFY(!list.itemData(1, Qt::UserRole + 1).value<QPixmap>().isNull());
        // With the picture drawn at (2, 2), the pixel 50 across and 9 down in it lies on the line,
        // 3 down is above the line, and (1, 1) is outside the picture on the white Base colour.
        QCOMPARE(image.pixelColor(2 + 50, 2 + 9), QColor(Qt::black));   // the solid line
        QCOMPARE(image.pixelColor(2 + 50, 2 + 3), QColor(Qt::white));   // above it
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));            // the item's background
    }

    // Closed, the list shows the chosen picture and the whole text; the font list names each face once.
    void theFontTabShowsWholeItems() {
        ShownMainform f;
        QVERIFY(inDialog([&] { f.form.Psmo1Click(); }, [&](Tnastaveni& d) {
            d.CheckBox3->click();
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Bitmap 1"));
            const QFontMetrics metrics(d.ComboBox1->font());
            // The closed list must be at least as wide as 2 + 110 + 8 pixels plus the width of the
            // "Bez podtržení" text, so neither the picture nor the text is cut off.
            QVERIFY(d.ComboBox1->width() >= 2 + 110 + 8 + metrics.horizontalAdvance(QStringLiteral("Bez podtržení")));
            const QImage closed = d.ComboBox1->grab().toImage();
            int longestBlackRun = 0;
            for (int y = 0; y < closed.height(); ++y)
                for (int x = 0, run = 0; x < closed.width(); ++x) {
                    run = closed.pixelColor(x, y) == QColor(Qt::black) ? run + 1 : 0;
                    longestBlackRun = std::max(longestBlackRun, run);
                }
            // A horizontal run of 60 or more black pixels in the grabbed list shows that the
            // closed list draws the picture, not only the text.
            QVERIFY(longestBlackRun >= 60);  // the solid line of "Bitmap 1"

            // Without "Arial CE" the list falls back to what the system gives for Arial, by its name alone.
            QVERIFY(!d.pismonp->faceName().isEmpty());
            QSet<QString> faces;
            for (int i = 0; i < d.pismonp->count(); ++i) {
                const QString face = d.pismonp->itemText(i);
                // Face names must appear without a bracketed suffix, and case folding makes two
                // names that differ only in case count as one duplicate.
                QVERIFY2(!face.contains(QLatin1String(" [")), qPrintable(face));
                QVERIFY2(!faces.contains(face.toCaseFolded()), qPrintable(face));
                faces.insert(face.toCaseFolded());
            }
            // The left indent field must be wide enough for the longest indent text that the
            // paragraph test expects.
            QVERIFY(d.zlevaod->width() >= QFontMetrics(d.zlevaod->font()).horizontalAdvance(QStringLiteral("1,46666666666667")));
            QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        }));
    }

    void enterConfirmsAndTheCloseBoxCancels() {
        ShownMainform f;
        f.form.Timer2->setInterval(120000);
        QVERIFY(inDialog([&] { f.form.Monosti1Click(); }, [&](Tnastaveni& d) {
            d.SpinEdit1->setValue(3);
            // close() is the close box, which must act like Storno: the 120000 ms interval stays
            // as it was.
            d.close();
        }));
        QCOMPARE(f.form.Timer2->interval(), 120000);
        QVERIFY(inDialog([&] { f.form.Monosti1Click(); }, [&](Tnastaveni& d) {
            d.SpinEdit1->setValue(3);
            // Return in zpetkrat must confirm the dialog, so 3 minutes becomes 180000 ms.
            QTest::keyClick(d.zpetkrat, Qt::Key_Return);
        }));
        QCOMPARE(f.form.Timer2->interval(), 180000);
    }

    // Enter is OK from every control of every tab: never a shortcut, never the font button, and
    // the editable lists and the preview do not keep it for themselves.
    void enterIsOkWhereverTheFocusIs_data() {
        QTest::addColumn<int>("tab");
        // One data row per tab, for the four tabs of the dialog.
        for (int tab = 0; tab < 4; ++tab) QTest::newRow(qPrintable(QStringLiteral("tab %1").arg(tab))) << tab;
    }
    void enterIsOkWhereverTheFocusIs() {
        QFETCH(int, tab);
        ShownMainform f(QStringLiteral("text"));
        QStringList notConfirmed;
        int controls = 0;
        const int defaultSize = f.form.editor->DefaultAttributes().Size();
        // Enter closes the dialog, so each round opens a new one and focuses the control at index
        // i; the loop ends when i passes the number of controls or the last one has been tried.
        for (int i = 0;; ++i) {
            QString name;
            bool last = false;
            bool confirmed = false;
            // The interval is reset each round so that 180000 afterwards shows that this round's
            // Enter went through OK.
            f.form.Timer2->setInterval(120000);
            QVERIFY(inDialog([&] { f.form.Monosti1Click(); }, [&](Tnastaveni& d) {
                d.activateWindow();
                // Key events go to the focus widget of the active window, so the test waits until
                // the dialog is active before pressing anything.
                QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }));
                // Click the tab, then a control on it, as a user does.
                QTabBar* bar = d.PageControl1->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
                QList<QWidget*> targets;
                for (QWidget* w : d.PageControl1->widget(tab)->findChildren<QWidget*>())
                    if (w->focusPolicy() != Qt::NoFocus && w->isVisible() && w->isEnabled() && !w->focusProxy()) targets << w;
                last = i + 1 >= targets.size();
                if (i >= targets.size()) return;
                QWidget* target = targets[i];
                // Controls without an object name are reported by class name.
                name = target->objectName().isEmpty() ? QString::fromLatin1(target->metaObject()->className()) : target->objectName();
                target->setFocus(Qt::MouseFocusReason);
                d.SpinEdit1->setFieldValue(3);
                // The key goes to whatever widget really has focus, which may be a child of the
                // target such as the line edit of a spin field.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                // Accepted and hidden means the dialog took OK; the interval check after the
                // dialog tells whether OK's values were also written.
                confirmed = !d.isVisible() && d.result() == QDialog::Accepted;
            }));
            // An empty name means this round found no control at index i and only closed the extra
            // dialog with Storno.
            if (name.isEmpty()) break;
            ++controls;
            if (!confirmed || f.form.Timer2->interval() != 180000) notConfirmed << name;
            if (last) break;
        }
        QVERIFY(controls > 0);
        QVERIFY2(notConfirmed.isEmpty(), qPrintable(notConfirmed.join(QStringLiteral(", "))));
        QVERIFY(f.dialogs->unexpected().isEmpty());  // no shortcut library was called
        // An unchanged default size shows that Enter on the font tab never reached Button1.
        QCOMPARE(f.form.editor->DefaultAttributes().Size(), defaultSize);  // nor the font applied
    }

    void theShortcutButtonsAnswerToSpace() {
        ShownMainform f;
        f.dialogs->expectMessage();
        QVERIFY(inDialog([&] { f.form.Monosti1Click(); }, [&](Tnastaveni& d) {
            // Space on the focused start button must click it, which leads to the same
            // missing-library message as a mouse click.
            d.start->setFocus();
            QTest::keyClick(d.start, Qt::Key_Space);
        }));
        QCOMPARE(f.dialogs->messages(), QStringList{QStringLiteral("dynamická knihovna quilcsc.dll nenalezena")});
    }

    void decimalFieldStepsAndRefusesLetters() {
        platform::DecimalSpinField field(0.1);
        field.setValue(1);
        // The field steps by 0.1, so two steps from 1 give 1,2 in the Czech format.
        field.stepBy(2);
        QCOMPARE(field.text(), QStringLiteral("1,2"));
        QTest::keyClicks(&field, QStringLiteral("x"));
        QCOMPARE(field.text(), QStringLiteral("1,2"));
        // Text that is not a number reads back as 0.
        field.lineEdit()->setText(QStringLiteral("abc"));
        QCOMPARE(field.value(), 0.0);
    }

    void wholeNumberFieldPullsIntoItsRange() {
        platform::IntSpinField field(1, 60, 1);
        // Set values are clamped into 1 to 60: 0 becomes 1 and 90 becomes 60.
        field.setFieldValue(0);
        QCOMPARE(field.value(), 1);
        field.setFieldValue(90);
        QCOMPARE(field.value(), 60);
        // Typed beyond the range: pulled to the nearer bound when the field is left.
        field.setFieldValue(5);
        field.selectAll();
        // The keys replace the selected 5 with 75, which stays in the field until focus leaves it.
        QTest::keyClicks(&field, QStringLiteral("75"));
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        // A focus-out event stands for leaving the field, which is when the typed 75 is clamped to
        // 60 and the text is rewritten.
        QApplication::sendEvent(&field, &leave);
        QCOMPARE(field.value(), 60);
        QCOMPARE(field.text(), QStringLiteral("60"));
        // A range of 0 to 0 means no limit, so -500 is kept as it is.
        platform::IntSpinField unlimited(0, 0, 1);
        unlimited.setFieldValue(-500);
        QCOMPARE(unlimited.value(), -500);
    }
};

// The registry holds the test class so that the test runner finds it, and the moc file included
// below supplies the Q_OBJECT code for the class defined in this source file.
QX_REGISTER_TEST(SettingsDialogTest)
#include "tst_settingsdialog.moc"
