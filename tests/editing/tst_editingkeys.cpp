// Editing as people expect it, driven through the shown main window with real keys and clicks:
// the caret leaves spaced paragraphs, Tab types, the usual command keys work, a toolbar command is
// one undo step, pictures go in one after another, formatting keeps the view, and a search that
// finds nothing says so.

#include "mainformfixture.h"

#include "platform/dialogs/findreplacedialog.h"
#include "platform/widgets/sizebox.h"
#include "tests/support/files.h"
#include "tests/support/testregistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

using qxtest::ShownMainform;
using richedit::CHARRANGE;

namespace {

const QString kThreeParagraphs = QStringLiteral("první\rdruhý\rtřetí");  // starts 0, 6, 12; ends at 17

void spaceEverything(ShownMainform& f, int rule, int points) {
    f.select(0, -1);
    f.editor().Paragraph().SetLineSpacing(points);
    f.editor().Paragraph().SetLineSpacingRule(rule);
}

CHARRANGE selection(ShownMainform& f) { return f.editor().HandleNeeded().exGetSel(); }

int pictures(ShownMainform& f) { return int(f.editor().HandleNeeded().getTextRange(0, -1).count(QChar::ObjectReplacementCharacter)); }

QString savePicture(const QTemporaryDir& dir, const QString& name, const char* format, QColor colour) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

// "Nad", two rows of three cells (the middle cell of the first on two lines), "Pod"; read from RTF
// as a document is opened. `spacing`: the line spacing of every paragraph, as RTF words.
void loadTable(ShownMainform& f, const QByteArray& spacing = {}) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\\pard Nad\\par\n"
                     "\\trowd\\trgaph108\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl A1\\cell B1\\line b1\\cell C1\\cell\\row\n"
                     "\\trowd\\trgaph108\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl A2\\cell B2\\cell C2\\cell\\row\n"
                     "\\pard Pod\\par}";
    rtf.replace("\\pard", "\\pard" + spacing);
    f.editor().Lines()->LoadFile(qxtest::writeFile(f.folder.file(QStringLiteral("tabulka.rtf")), rtf));
    f.editor().SetModified(false);
}

// Where `text` starts in the document.
int at(ShownMainform& f, const QString& text) { return int(f.editor().HandleNeeded().getTextRange(0, -1).indexOf(text)); }

}  // namespace

class EditingKeysTest : public QObject {
    Q_OBJECT

private slots:
    // Up, Down, Page Up and Page Down, with and without Shift, leave and enter paragraphs of every
    // line-spacing rule.
    void verticalMovesCrossParagraphs_data() {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        const struct {
            const char* name;
            int rule;
            int points;
        } rules[] = {{"single", 0, 0}, {"1.5", 1, 0}, {"double", 2, 0}, {"at least 30", 3, 30}, {"exactly 30", 4, 30},
                     {"multiple of 2", 5, 2}};
        const struct {
            const char* name;
            int key;
            bool shift;
            int from, anchor, caret;
        } moves[] = {{"Down", Qt::Key_Down, false, 0, 6, 6},       {"Down again", Qt::Key_Down, false, 6, 12, 12},
                     {"Shift+Down", Qt::Key_Down, true, 0, 0, 6},  {"Up", Qt::Key_Up, false, 12, 6, 6},
                     {"Shift+Up", Qt::Key_Up, true, 12, 12, 6},    {"PgDn", Qt::Key_PageDown, false, 0, 12, 12},
                     {"Shift+PgDn", Qt::Key_PageDown, true, 6, 6, 12}, {"PgUp", Qt::Key_PageUp, false, 14, 0, 0},
                     {"Shift+PgUp", Qt::Key_PageUp, true, 12, 12, 0}};
        for (const auto& r : rules)
            for (const auto& m : moves)
                QTest::addRow("%s %s", r.name, m.name) << r.rule << r.points << m.key << m.shift << m.from << m.anchor << m.caret;
    }
    void verticalMovesCrossParagraphs() {
        QFETCH(int, rule);
        QFETCH(int, points);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, from);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        ShownMainform f(kThreeParagraphs);
        spaceEverything(f, rule, points);
        f.select(from, from);
        QTest::keyClick(f.editorKeys(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        const CHARRANGE now = selection(f);
        QVERIFY2(now == (CHARRANGE{std::min(anchor, caret), std::max(anchor, caret)}),
                 qPrintable(QStringLiteral("%1..%2").arg(now.cpMin).arg(now.cpMax)));
        if (!shift) {
            QTest::keyClick(f.editorKeys(), Qt::Key_X);
            QCOMPARE(f.editor().HandleNeeded().getTextRange(caret, caret + 1), QStringLiteral("x"));
        }
    }

    // Down and Up step through every line of a wrapped paragraph with wide spacing.
    void downAndUpVisitEveryLineOfASpacedParagraph_data() {
        QTest::addColumn<int>("rule");
        QTest::newRow("1.5") << 1;
        QTest::newRow("double") << 2;
    }
    void downAndUpVisitEveryLineOfASpacedParagraph() {
        QFETCH(int, rule);
        ShownMainform f(QStringLiteral("slovo ").repeated(400) + QStringLiteral("\rkonec"));
        spaceEverything(f, rule, 0);
        richedit::Engine& engine = f.editor().HandleNeeded();
        const int lines = engine.getLineCount();
        QVERIFY(lines > 4);
        f.select(0, 0);
        for (int line = 1; line < lines; ++line) {
            QTest::keyClick(f.editorKeys(), Qt::Key_Down);
            QCOMPARE(engine.exLineFromChar(-1), line);
        }
        QCOMPARE(selection(f).cpMin, engine.lineIndex(lines - 1));  // "konec"
        for (int line = lines - 2; line >= 0; --line) {
            QTest::keyClick(f.editorKeys(), Qt::Key_Up);
            QCOMPARE(engine.exLineFromChar(-1), line);
        }
    }

    // X delivers Ctrl+2 with the text byte 0; it is a key like Ctrl+1 and Ctrl+5.
    void ctrlDigitWithANulTextSetsTheSpacing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("rule");
        QTest::newRow("Ctrl+2") << int(Qt::Key_2) << 2;
        QTest::newRow("Ctrl+5") << int(Qt::Key_5) << 1;
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << 0;
    }
    void ctrlDigitWithANulTextSetsTheSpacing() {
        QFETCH(int, key);
        QFETCH(int, rule);
        ShownMainform f(kThreeParagraphs);
        f.editor().Paragraph().SetLineSpacingRule(rule == 0 ? 2 : 0);
        f.select(7, 7);
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString(QChar(0)));
        QApplication::sendEvent(f.editorKeys(), &press);
        QCOMPARE(f.editor().Paragraph().LineSpacingRule(), rule);
        QCOMPARE(f.editor().Text(), QStringLiteral("první\r\ndruhý\r\ntřetí"));
    }

    // Tab types a tab and keeps the focus; Shift+Tab does nothing; Ctrl+Tab leaves the editor.
    void tabTypesATab() {
        ShownMainform f;
        QTest::keyClicks(f.editorKeys(), QStringLiteral("a"));
        QTest::keyClick(f.editorKeys(), Qt::Key_Tab);
        QTest::keyClicks(f.editorKeys(), QStringLiteral("b"));
        QCOMPARE(f.editor().Text(), QStringLiteral("a\tb"));
        QVERIFY(f.editorHasFocus());
        QTest::keyClick(f.editorKeys(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(f.editor().Text(), QStringLiteral("a\tb"));
        QVERIFY(f.editorHasFocus());
        QTest::keyClick(f.editorKeys(), Qt::Key_Space);
        QCOMPARE(f.editor().Text(), QStringLiteral("a\tb "));
        QTest::keyClick(f.editorKeys(), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!f.editorHasFocus());
        QCOMPARE(f.editor().Text(), QStringLiteral("a\tb "));
    }

    // In a table row Tab moves to the start of the next cell, on into the next row; Shift+Tab goes back
    // the same way and stops in the table's first cell. Tab in the table's last cell adds a row and
    // goes into it. Neither changes the text otherwise; Ctrl+Tab leaves the editor from a cell too.
    void tabMovesThroughTheCells() {
        ShownMainform f;
        loadTable(f);
        const QString original = f.editor().Text();
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& cell) {
            QTest::keyClick(f.editorKeys(), key, modifiers);
            const CHARRANGE now = selection(f);
            return now == CHARRANGE{at(f, cell), at(f, cell)}
                       ? QString()
                       : QStringLiteral("%1: %2..%3, expected %4").arg(cell).arg(now.cpMin).arg(now.cpMax).arg(at(f, cell));
        };
        f.select(at(f, QStringLiteral("A1")) + 1, at(f, QStringLiteral("A1")) + 1);
        QCOMPARE(press(Qt::Key_Tab, {}, QStringLiteral("B1")), QString());
        QCOMPARE(press(Qt::Key_Tab, {}, QStringLiteral("C1")), QString());
        QCOMPARE(press(Qt::Key_Tab, {}, QStringLiteral("A2")), QString());
        QCOMPARE(press(Qt::Key_Tab, {}, QStringLiteral("B2")), QString());
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("A2")), QString());
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("C1")), QString());
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("B1")), QString());
        f.select(at(f, QStringLiteral("b1")) + 1, at(f, QStringLiteral("b1")) + 1);  // the cell's second line
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("A1")), QString());
        QCOMPARE(press(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("A1")), QString());
        QCOMPARE(f.editor().Text(), original);
        QVERIFY(!f.editor().Modified());
        QVERIFY(f.editorHasFocus());

        // The last cell: a new row of as many cells, the caret in its first.
        f.select(at(f, QStringLiteral("C2")) + 2, at(f, QStringLiteral("C2")) + 2);
        QTest::keyClick(f.editorKeys(), Qt::Key_Tab);
        QTest::keyClicks(f.editorKeys(), QStringLiteral("A3"));
        QTest::keyClick(f.editorKeys(), Qt::Key_Tab);
        QTest::keyClicks(f.editorKeys(), QStringLiteral("B3"));
        richedit::Engine& engine = f.editor().HandleNeeded();
        const QString text = engine.getTextRange(0, -1);
        QCOMPARE(text.mid(at(f, QStringLiteral("A2"))), QStringLiteral("A2\tB2\tC2\rA3\tB3\t\rPod"));
        QCOMPARE(engine.posFromChar(at(f, QStringLiteral("B3"))).x(), engine.posFromChar(at(f, QStringLiteral("B2"))).x());
        QVERIFY(engine.posFromChar(at(f, QStringLiteral("A3"))).y() > engine.posFromChar(at(f, QStringLiteral("A2"))).y());
        // saved as a table of three rows
        const QString saved = f.folder.file(QStringLiteral("tri-radky.rtf"));
        f.dialogs->answerSave(saved, 2);
        QTest::keyClick(f.editorKeys(), Qt::Key_S, Qt::ControlModifier);
        const QByteArray rtf = qxtest::readFile(saved);
        QCOMPARE(rtf.count("\\row"), 3);
        QVERIFY(rtf.contains("A3\\cell"));
        QTest::keyClick(f.editorKeys(), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(!f.editorHasFocus());
        QCOMPARE(engine.getTextRange(0, -1), text);
    }

    // Outside a table Tab types a tab, also in a paragraph just below a table.
    void tabBelowATableTypesATab() {
        ShownMainform f;
        loadTable(f);
        const int pod = at(f, QStringLiteral("Pod"));
        f.select(pod, pod);
        QTest::keyClick(f.editorKeys(), Qt::Key_Tab);
        QCOMPARE(f.editor().HandleNeeded().getTextRange(pod, -1), QStringLiteral("\tPod"));
        QCOMPARE(selection(f), (CHARRANGE{pod + 1, pod + 1}));
    }

    // Up and Down go from the paragraph above a table through every line of its rows to the paragraph
    // below and back, keeping to the column they started in, whatever the paragraphs' line spacing;
    // with Shift they select on the way.
    void verticalMovesThroughATable_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("stops");  // where the caret is after each key: text, "text+n"
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QByteArray>("spacing");
        const QStringList down{"Down", "Down", "Down"};
        const QStringList up{"Up", "Up", "Up"};
        const struct {
            const char* name;
            QByteArray rtf;
        } rules[] = {{"single", ""}, {"1.5", "\\sl360\\slmult1"}, {"double", "\\sl480\\slmult1"},
                     {"at least 30", "\\sl600"}, {"exactly 30", "\\sl-600"}};
        for (const auto& r : rules) {
            QTest::addRow("%s, first column down", r.name) << "Nad" << down << QStringList{"A1", "A2", "Pod"} << false << r.rtf;
            QTest::addRow("%s, first column up", r.name) << "Pod" << up << QStringList{"A2", "A1", "Nad"} << false << r.rtf;
            QTest::addRow("%s, second column down and up", r.name)
                << "B1" << QStringList{"Down", "Down", "Down", "Up", "Up", "Up", "Up"}
                << QStringList{"b1", "B2", "Pod+3", "B2", "b1", "B1", "Nad+3"} << false << r.rtf;
            QTest::addRow("%s, Shift+Down", r.name) << "Nad" << down << QStringList{"A1", "A2", "Pod"} << true << r.rtf;
            QTest::addRow("%s, Shift+Up", r.name) << "Pod" << up << QStringList{"A2", "A1", "Nad"} << true << r.rtf;
        }
    }
    void verticalMovesThroughATable() {
        QFETCH(QString, from);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, stops);
        QFETCH(bool, shift);
        QFETCH(QByteArray, spacing);
        ShownMainform f;
        loadTable(f, spacing);
        const QString original = f.editor().Text();
        auto position = [&](const QString& stop) {
            const QStringList parts = stop.split(u'+');
            return at(f, parts[0]) + (parts.size() > 1 ? parts[1].toInt() : 0);
        };
        const int start = position(from);
        f.select(start, start);
        for (int i = 0; i < keys.size(); ++i) {
            QTest::keyClick(f.editorKeys(), keys[i] == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down,
                            shift ? Qt::ShiftModifier : Qt::NoModifier);
            const int caret = position(stops[i]);
            const CHARRANGE expected = shift ? CHARRANGE{std::min(start, caret), std::max(start, caret)} : CHARRANGE{caret, caret};
            QVERIFY2(selection(f) == expected, qPrintable(QStringLiteral("%1: %2..%3, expected %4")
                                                              .arg(stops[i]).arg(selection(f).cpMin).arg(selection(f).cpMax).arg(caret)));
        }
        QCOMPARE(f.editor().Text(), original);
        if (!shift) {
            const int last = position(stops.last());
            QTest::keyClick(f.editorKeys(), Qt::Key_X);
            QCOMPARE(f.editor().HandleNeeded().getTextRange(last, last + 1), QStringLiteral("x"));
        }
    }

    // The file keys of every editor, pressed in the text: Ctrl+S saves (asking for a name the first
    // time), Ctrl+Shift+S asks again, Ctrl+N starts anew, Ctrl+O opens, Ctrl+P goes through the
    // print dialog. Each shows its key beside its menu item.
    void fileKeys() {
        ShownMainform f;
        const QString first = f.folder.file(QStringLiteral("dopis.rtf"));
        const QString second = f.folder.file(QStringLiteral("kopie.rtf"));
        QTest::keyClicks(f.editorKeys(), QStringLiteral("Dopis"));
        f.dialogs->answerSave(first, 2);
        QTest::keyClick(f.editorKeys(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(qxtest::readFile(first).startsWith("{\\rtf"));
        QVERIFY(qxtest::readFile(first).contains("Dopis"));
        QVERIFY(!f.editor().Modified());
        QTest::keyClicks(f.editorKeys(), QStringLiteral(" psany"));
        QTest::keyClick(f.editorKeys(), Qt::Key_S, Qt::ControlModifier);  // the same file, no question
        QVERIFY(qxtest::readFile(first).contains("Dopis psany"));
        f.dialogs->answerSave(second, 2);
        QTest::keyClick(f.editorKeys(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(qxtest::readFile(second).contains("Dopis psany"));
        QTest::keyClicks(f.editorKeys(), QStringLiteral("!"));
        f.dialogs->answerConfirm(platform::ConfirmAnswer::No);
        QTest::keyClick(f.editorKeys(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.editor().Text(), QString());
        f.dialogs->answerOpen(first, 0);
        QTest::keyClick(f.editorKeys(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.editor().Text(), QStringLiteral("Dopis psany"));
        f.dialogs->cancelPrint();
        QTest::keyClick(f.editorKeys(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(f.dialogs->asked(), (QStringList{QStringLiteral("save: nový dokument"), QStringLiteral("save: ") + first,
                                                   QStringLiteral("confirm: Uložit změny?"), QStringLiteral("open"),
                                                   QStringLiteral("print")}));
        QVERIFY(f.dialogs->unexpected().isEmpty());
        QCOMPARE(f.form.Nov1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(f.form.Otevt1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(f.form.uloit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(f.form.Uloitjako1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        QCOMPARE(f.form.isk1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    }

    // Ctrl+Shift+Z redoes; Ctrl+H opens the replace dialog instead of deleting a character.
    void redoAndReplaceKeys() {
        ShownMainform f;
        QTest::keyClicks(f.editorKeys(), QStringLiteral("abc"));
        QTest::keyClick(f.editorKeys(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.editor().Text(), QString());
        QTest::keyClick(f.editorKeys(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.editor().Text(), QStringLiteral("abc"));
        QTest::keyClick(f.editorKeys(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(f.editor().Text(), QStringLiteral("abc"));
        QVERIFY(f.editor().ReplaceDialog() && f.editor().ReplaceDialog()->isVisible());
        f.editor().ReplaceDialog()->reject();
    }

    // Ctrl+F opens the find dialog; F3 and Shift+F3 repeat its search forward and backward from the
    // selection; a search that finds nothing says so in the hint panel, until the next match, and keeps
    // the selection.
    void findKeys() {
        ShownMainform f(QStringLiteral("kos les kos les kos"));
        f.select(0, 0);
        QTest::keyClick(f.editorKeys(), Qt::Key_F, Qt::ControlModifier);
        platform::FindReplaceDialog* dialog = f.editor().FindDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->setFindText(QStringLiteral("kos"));
        dialog->findNextButton()->click();
        QCOMPARE(selection(f), (CHARRANGE{0, 3}));
        dialog->reject();
        f.editor().setFocus();
        QTest::keyClick(f.editorKeys(), Qt::Key_F3);
        QCOMPARE(selection(f), (CHARRANGE{8, 11}));
        QTest::keyClick(f.editorKeys(), Qt::Key_F3);
        QCOMPARE(selection(f), (CHARRANGE{16, 19}));
        QTest::keyClick(f.editorKeys(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selection(f), (CHARRANGE{8, 11}));
        QVERIFY(f.form.StatusPanels[0]->text() != QStringLiteral("Hledaný text nebyl nalezen."));
        f.select(17, 17);
        QTest::keyClick(f.editorKeys(), Qt::Key_F3);
        QCOMPARE(selection(f), (CHARRANGE{17, 17}));
        QCOMPARE(f.form.StatusPanels[0]->text(), QStringLiteral("Hledaný text nebyl nalezen."));
        QVERIFY(f.dialogs->messages().isEmpty());
        // The report goes with the next match.
        QTest::keyClick(f.editorKeys(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selection(f), (CHARRANGE{8, 11}));
        QCOMPARE(f.form.StatusPanels[0]->text(), QString());
    }

    // F3 before any search opens the find dialog.
    void findNextWithoutASearchOpensTheDialog() {
        ShownMainform f(QStringLiteral("text"));
        QTest::keyClick(f.editorKeys(), Qt::Key_F3);
        QVERIFY(f.editor().FindDialog() && f.editor().FindDialog()->isVisible());
        f.editor().FindDialog()->reject();
    }

    // The match stays highlighted while the find dialog has the focus.
    void matchShownWhileTheDialogHasTheFocus() {
        ShownMainform f(QStringLiteral("hledej tady"));
        richedit::Engine& engine = f.editor().HandleNeeded();
        const QColor highlight = engine.viewport()->palette().color(QPalette::Active, QPalette::Highlight);
        auto highlighted = [&] {
            const QImage shot = engine.viewport()->grab().toImage();
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixelColor(x, y) == highlight) return true;
            return false;
        };
        f.select(0, 0);
        platform::FindReplaceDialog* dialog = f.editor().OpenFindDialog(QStringLiteral("tady"));
        dialog->findNextButton()->click();
        QCOMPARE(selection(f), (CHARRANGE{7, 11}));
        QApplication::setActiveWindow(dialog);  // the offscreen platform does not activate windows itself
        dialog->findChild<QLineEdit*>()->setFocus();
        QVERIFY(dialog->isActiveWindow());
        QVERIFY(!engine.hasFocus());
        QVERIFY(highlighted());
        dialog->reject();
        QVERIFY(!highlighted());
    }

    // A command of the toolbar is one undo step, whatever it writes.
    void toolbarCommandIsOneUndoStep_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("numbered list") << "cisodraz";
        QTest::newRow("bulleted list") << "tecodraz";
        QTest::newRow("increase indent") << "ToolButton44";
        QTest::newRow("three lines") << "radku3";
    }
    void toolbarCommandIsOneUndoStep() {
        QFETCH(QString, command);
        ShownMainform f(kThreeParagraphs);
        f.select(7, 7);
        f.editor().SetModified(false);
        const QByteArray before = f.editor().HandleNeeded().getTextRange(0, -1).toUtf8();
        TQxParaAttributes& paragraph = f.editor().Paragraph();
        const QList<int> formatBefore{paragraph.Numbering(), paragraph.FirstIndent(), paragraph.LeftIndent(),
                                      paragraph.LineSpacingRule(), paragraph.LineSpacing()};
        if (auto* button = f.form.findChild<QToolButton*>(command)) button->click();
        else f.form.findChild<QAction*>(command)->trigger();
        const QList<int> formatAfter{paragraph.Numbering(), paragraph.FirstIndent(), paragraph.LeftIndent(),
                                     paragraph.LineSpacingRule(), paragraph.LineSpacing()};
        QVERIFY(formatAfter != formatBefore);
        f.editor().setFocus();
        QTest::keyClick(f.editorKeys(), Qt::Key_Z, Qt::ControlModifier);
        f.select(7, 7);
        const QList<int> undone{paragraph.Numbering(), paragraph.FirstIndent(), paragraph.LeftIndent(),
                                paragraph.LineSpacingRule(), paragraph.LineSpacing()};
        QCOMPARE(undone, formatBefore);
        QTest::keyClick(f.editorKeys(), Qt::Key_Y, Qt::ControlModifier);
        f.select(7, 7);
        const QList<int> redone{paragraph.Numbering(), paragraph.FirstIndent(), paragraph.LeftIndent(),
                                paragraph.LineSpacingRule(), paragraph.LineSpacing()};
        QCOMPARE(redone, formatAfter);
        QCOMPARE(f.editor().HandleNeeded().getTextRange(0, -1).toUtf8(), before);
    }

    // Three pictures in a row go in one after another at the caret, each its own undo step.
    void threePicturesInARow_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("paste") << "paste";
        QTest::newRow("insert picture") << "picture";
        QTest::newRow("insert object") << "object";
        QTest::newRow("drop") << "drop";
    }
    void threePicturesInARow() {
        QFETCH(QString, path);
        QTemporaryDir dir;
        const QStringList files{savePicture(dir, QStringLiteral("krajina.png"), "PNG", Qt::green),
                                savePicture(dir, QStringLiteral("graf.jpg"), "JPG", Qt::blue),
                                savePicture(dir, QStringLiteral("mapa.bmp"), "BMP", Qt::red)};
        ShownMainform f(QStringLiteral("ab"));
        f.select(1, 1);
        for (int i = 0; i < 3; ++i) {
            QImage image(files[i]);
            if (path == QLatin1String("paste")) {
                QApplication::clipboard()->setImage(image);
                QTest::keyClick(f.editorKeys(), Qt::Key_V, Qt::ControlModifier);
            } else if (path == QLatin1String("picture")) {
                f.dialogs->answerOpen(files[i], 0);
                f.form.Obrzek1->trigger();
            } else if (path == QLatin1String("object")) {
                f.dialogs->answerInsertObject(files[i]);
                f.form.Dal2->trigger();
            } else {
                richedit::Engine& engine = f.editor().HandleNeeded();
                QMimeData mime;
                mime.setImageData(image);
                const QPointF at = engine.posFromChar(1 + i) + QPointF(1, 4);
                // A drop reaches the widget that took the drag's entry.
                QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(engine.viewport(), &enter);
                QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(engine.viewport(), &drop);
            }
            QCOMPARE(pictures(f), i + 1);
            if (path != QLatin1String("drop")) QCOMPARE(selection(f), (CHARRANGE{2 + i, 2 + i}));
            // each picture takes its own room on the line
            richedit::Engine& engine = f.editor().HandleNeeded();
            QVERIFY2(engine.posFromChar(2 + i).x() - engine.posFromChar(1 + i).x() >= 20,
                     qPrintable(QStringLiteral("%1 %2").arg(engine.posFromChar(1 + i).x()).arg(engine.posFromChar(2 + i).x())));
        }
        QVERIFY(f.dialogs->unexpected().isEmpty());
        QVERIFY(f.dialogs->errorMessages().isEmpty());
        QCOMPARE(f.editor().HandleNeeded().getTextRange(0, 1) + f.editor().HandleNeeded().getTextRange(4, 5),
                 QStringLiteral("ab"));
        for (int i = 2; i >= 0; --i) {
            QTest::keyClick(f.editorKeys(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(pictures(f), i);
        }
        QCOMPARE(f.editor().Text(), QStringLiteral("ab"));
    }

    // A file that is no picture is refused by the insert-object command with the picture message.
    void insertObjectRefusesWhatIsNoPicture() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.png"));
        qxtest::writeFile(path, "not a picture");
        ShownMainform f(QStringLiteral("ab"));
        f.dialogs->answerInsertObject(path);
        f.dialogs->expectErrorMessage();
        f.form.Dal2->trigger();
        QCOMPARE(f.dialogs->errorMessages(), QStringList{QStringLiteral("Tento typ obrázku nelze vložit")});
        QCOMPARE(f.editor().Text(), QStringLiteral("ab"));
        QVERIFY(f.dialogs->unexpected().isEmpty());
    }

    // Formatting the whole of a long document keeps the view and the caret where they were.
    void formattingKeepsTheView_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("Ctrl+B") << "bold key";
        QTest::newRow("bold button") << "tucne";
        QTest::newRow("centre") << "szarovnani";
        QTest::newRow("numbers") << "cisodraz";
    }
    void formattingKeepsTheView() {
        QFETCH(QString, command);
        QString text;
        for (int i = 1; i <= 1500; ++i) text += QStringLiteral("Kapitola %1: řádek textu, který se opakuje.\r").arg(i);
        ShownMainform f(text);
        richedit::Engine& engine = f.editor().HandleNeeded();
        QTest::keyClick(f.editorKeys(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(f.editorKeys(), Qt::Key_A, Qt::ControlModifier);
        const int scrolled = engine.verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        if (command == QLatin1String("bold key")) QTest::keyClick(f.editorKeys(), Qt::Key_B, Qt::ControlModifier);
        else f.form.findChild<QToolButton*>(command)->click();
        // The same screenful, with the caret at the end in it (bold lines may be a little taller).
        QVERIFY(std::abs(engine.verticalScrollBar()->value() - scrolled) < engine.viewport()->height() / 4);
        const QPoint caret = engine.posFromChar(engine.getTextLength());
        QVERIFY(caret.y() >= 0 && caret.y() < engine.viewport()->height());
        QCOMPARE(selection(f).cpMin, 0);
        QCOMPARE(selection(f).cpMax, engine.getTextLength());
    }
};

QX_REGISTER_TEST(EditingKeysTest)
#include "tst_editingkeys.moc"
