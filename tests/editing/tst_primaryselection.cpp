// The X11 habits of the main window's editor: what the user selects with the mouse, with Shift and
// a movement key or with select all is offered as the primary selection, as plain text; the middle
// button pastes the primary selection at the click, as one undo step, leaving the clipboard alone.
// The offscreen platform has no primary selection: the engine's stand-in records what is offered.
// Under X (the test run on a virtual X server), another program reads and gives the real one.

#include "mainformfixture.h"

#include "tests/support/testregistry.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

using qxtest::ShownMainform;
using richedit::CHARRANGE;

namespace {

const QString kText = QStringLiteral("první slovo\rdruhý řádek");  // second paragraph from 12; ends at 23

class RecordedPrimary final : public richedit::Engine::PrimarySelection {
public:
    QStringList offered;
    QMimeData held;
    void offer(const QString& text) override { offered << text; }
    const QMimeData* contents() const override { return held.formats().isEmpty() ? nullptr : &held; }
};

// The main window with the stand-in in place of the system's primary selection.
struct PrimaryWindow {
    RecordedPrimary primary;  // outlives the window, which points at it
    ShownMainform f{kText};
    PrimaryWindow() { engine().setPrimarySelection(&primary); }
    ~PrimaryWindow() { engine().setPrimarySelection(nullptr); }
    richedit::Engine& engine() { return f.editor().HandleNeeded(); }
    QWidget* view() { return engine().viewport(); }
    QPoint at(int position) { return engine().posFromChar(position) + QPoint(1, 4); }
    CHARRANGE selection() { return engine().exGetSel(); }
};

}  // namespace

class PrimarySelectionTest : public QObject {
    Q_OBJECT

private slots:
    void selectionsTheUserMakesAreOffered_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("offered");
        QTest::newRow("double-click a word") << "double-click" << QStringLiteral("slovo");
        QTest::newRow("drag across a paragraph break") << "drag" << QStringLiteral("ní slovo\ndruhý");  // words once it leaves the first
        QTest::newRow("Shift+Right") << "shift-right" << QStringLiteral("prv");
        QTest::newRow("Shift+Down") << "shift-down" << QStringLiteral("první slovo\n");
        QTest::newRow("Shift+click") << "shift-click" << QStringLiteral("první slovo\ndruhý");
        QTest::newRow("Ctrl+A") << "ctrl-a" << QStringLiteral("první slovo\ndruhý řádek");
        QTest::newRow("Vybrat vše") << "menu" << QStringLiteral("první slovo\ndruhý řádek");
        QTest::newRow("context menu Vybrat vše") << "context-menu" << QStringLiteral("první slovo\ndruhý řádek");
    }
    void selectionsTheUserMakesAreOffered() {
        QFETCH(QString, gesture);
        QFETCH(QString, offered);
        PrimaryWindow w;
        w.f.select(0, 0);
        if (gesture == QLatin1String("double-click")) {
            // as widgets receive it: press, release, double-click, release
            QTest::mouseClick(w.view(), Qt::LeftButton, {}, w.at(8));
            QTest::mouseDClick(w.view(), Qt::LeftButton, {}, w.at(8));
            QTest::mouseRelease(w.view(), Qt::LeftButton, {}, w.at(8));
        } else if (gesture == QLatin1String("drag")) {
            QTest::mousePress(w.view(), Qt::LeftButton, {}, w.at(3));
            QTest::mouseMove(w.view(), w.at(14));
            QTest::mouseMove(w.view(), w.at(15));
            QTest::mouseRelease(w.view(), Qt::LeftButton, {}, w.at(15));
        } else if (gesture == QLatin1String("shift-right")) {
            for (int i = 0; i < 3; ++i) QTest::keyClick(w.view(), Qt::Key_Right, Qt::ShiftModifier);
        } else if (gesture == QLatin1String("shift-down")) {
            QTest::keyClick(w.view(), Qt::Key_Down, Qt::ShiftModifier);
        } else if (gesture == QLatin1String("shift-click")) {
            QTest::mouseClick(w.view(), Qt::LeftButton, Qt::ShiftModifier, w.at(17));
        } else if (gesture == QLatin1String("ctrl-a")) {
            QTest::keyClick(w.view(), Qt::Key_A, Qt::ControlModifier);
        } else if (gesture == QLatin1String("menu")) {
            w.f.form.Vybratve1->trigger();
        } else {
            w.f.form.Vybratve2->trigger();
        }
        const CHARRANGE sel = w.selection();
        QVERIFY(sel.cpMax > sel.cpMin);
        QVERIFY(!w.primary.offered.isEmpty());
        QCOMPARE(w.primary.offered.last(), offered);
        QCOMPARE(w.engine().getTextRange(sel.cpMin, sel.cpMax).replace(u'\r', u'\n'), offered);
        QCOMPARE(w.f.editor().Text(), QStringLiteral("první slovo\r\ndruhý řádek"));
    }

    // A click that selects nothing, a selection the program sets and typing over a selection offer
    // nothing: the primary selection keeps what the user last selected.
    void otherSelectionChangesOfferNothing() {
        PrimaryWindow w;
        QTest::mouseClick(w.view(), Qt::LeftButton, {}, w.at(4));
        QCOMPARE(w.selection(), (CHARRANGE{4, 4}));
        w.f.select(0, 5);
        QTest::keyClick(w.view(), Qt::Key_Right);
        QTest::keyClick(w.view(), Qt::Key_X);
        QVERIFY(w.primary.offered.isEmpty());
    }

    // The middle button inserts the primary selection where it is clicked, dropping the selection
    // (not replacing it), as one undo step; the clipboard is neither read nor changed.
    void middleButtonPastesAtTheClick() {
        PrimaryWindow w;
        QApplication::clipboard()->setText(QStringLiteral("schránka"));
        w.primary.held.setText(QStringLiteral("VLOŽENO "));
        w.f.select(0, 5);
        QTest::mouseClick(w.view(), Qt::MiddleButton, {}, w.at(12));
        QCOMPARE(w.f.editor().Text(), QStringLiteral("první slovo\r\nVLOŽENO druhý řádek"));
        QCOMPARE(w.selection(), (CHARRANGE{20, 20}));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("schránka"));
        QVERIFY(w.primary.offered.isEmpty());
        QTest::mouseClick(w.view(), Qt::MiddleButton, {}, w.at(0));
        QCOMPARE(w.f.editor().Text(), QStringLiteral("VLOŽENO první slovo\r\nVLOŽENO druhý řádek"));
        QTest::keyClick(w.view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.f.editor().Text(), QStringLiteral("první slovo\r\nVLOŽENO druhý řádek"));
        QTest::keyClick(w.view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.f.editor().Text(), QStringLiteral("první slovo\r\ndruhý řádek"));
        QVERIFY(w.f.editor().Modified());
    }

    // An empty primary selection pastes nothing and leaves the caret where it was.
    void middleButtonWithNothingSelectedElsewhere() {
        PrimaryWindow w;
        w.f.select(3, 3);
        QTest::mouseClick(w.view(), Qt::MiddleButton, {}, w.at(15));
        QCOMPARE(w.f.editor().Text(), QStringLiteral("první slovo\r\ndruhý řádek"));
        QCOMPARE(w.selection(), (CHARRANGE{3, 3}));
        QVERIFY(!w.f.editor().Modified());
    }
};

// With the windowing system's own primary selection, exchanged with another X program (xclip).
class X11PrimarySelectionTest : public QObject {
    Q_OBJECT

    QString xclip;

    // What another program reads from the primary selection.
    QString readByAnotherProgram() {
        QProcess reader;
        reader.start(xclip, {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
        // The owner answers from this event loop, so wait for the reader without blocking it.
        if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 5000)) return QStringLiteral("(no answer)");
        return QString::fromUtf8(reader.readAllStandardOutput());
    }

private slots:
    void exchangedWithAnotherProgram() {
        if (!QGuiApplication::clipboard()->supportsSelection()) QSKIP("no primary selection on this platform; run under X");
        xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
        if (xclip.isEmpty()) QSKIP("xclip is not installed");
        ShownMainform f(kText);
        richedit::Engine& engine = f.editor().HandleNeeded();
        QWidget* view = engine.viewport();
        const QPoint word = engine.posFromChar(8) + QPoint(1, 4);
        QTest::mouseClick(view, Qt::LeftButton, {}, word);
        QTest::mouseDClick(view, Qt::LeftButton, {}, word);
        QTest::mouseRelease(view, Qt::LeftButton, {}, word);
        QCOMPARE(readByAnotherProgram(), QStringLiteral("slovo"));
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(readByAnotherProgram(), QStringLiteral("řádek"));

        // Another program takes the primary selection; the middle button pastes its text.
        QProcess giver;
        giver.start(xclip, {QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("primary"), QStringLiteral("-quiet")});
        QVERIFY(giver.waitForStarted());
        giver.write("z X11 ");
        giver.closeWriteChannel();
        QVERIFY(QTest::qWaitFor([] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == QLatin1String("z X11 "); }, 5000));
        QTest::mouseClick(view, Qt::MiddleButton, {}, engine.posFromChar(12) + QPoint(1, 4));
        QCOMPARE(f.editor().Text(), QStringLiteral("první slovo\r\nz X11 druhý řádek"));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.editor().Text(), QStringLiteral("první slovo\r\ndruhý řádek"));

        // Selecting again takes the primary selection back, and the other program ends.
        QTest::mouseClick(view, Qt::LeftButton, {}, engine.posFromChar(12) + QPoint(1, 4));
        QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(QTest::qWaitFor([&] { return giver.state() == QProcess::NotRunning; }, 5000));
        QCOMPARE(readByAnotherProgram(), QStringLiteral("druhý řádek"));
    }
};

QX_REGISTER_TEST(PrimarySelectionTest)
QX_REGISTER_TEST(X11PrimarySelectionTest)
#include "tst_primaryselection.moc"
