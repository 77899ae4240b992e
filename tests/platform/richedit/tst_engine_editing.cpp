// Editing through the engine: undo history and its limit, typing runs, replace-selection, the
// modified flag, notifications, text limit and keys.
#include "tests/platform/richedit/engine_fixture.h"
#include "tests/support/testregistry.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using namespace richedit;
using namespace enginetest;

// Each slot builds its own engine with makeEngine() or on a stack window, so no history, mask or
// format carries over from one case to the next.
class EngineEditingTest : public QObject {
    Q_OBJECT
private slots:
    void typingRunIsOneStep();
    void replaceSelIsItsOwnStep();
    void replaceSelWithoutUndoEmptiesHistory();
    void undoLimitDropsOldestSteps();
    void undoLimitZeroKeepsNothing();
    void singleLevelUndoKeepsOneStep();
    void redoGoesAfterNewEdit();
    void modifiedFlag();
    void notificationsAreSynchronousAndMasked();
    void textLimit();
    void tabTypesATab();
    void selectionStripOffersPrimary();
    void keysMoveAndEdit_data();
    void keysMoveAndEdit();
    void inputMethodCommitTypes();
    void paragraphBreaksInInsertedText();
    void windowTextUsesCrLf();
    void textFollowsEveryEdit();
};

void EngineEditingTest::typingRunIsOneStep() {
    auto e = makeEngine();
    // Five key presses with no caret move between them form one typing run, so a single undo takes
    // all of "hello" away and a single redo puts it back.
    QTest::keyClicks(e.get(), QStringLiteral("hello"));
    QCOMPARE(text(*e), QStringLiteral("hello"));
    QVERIFY(e->canUndo());
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QString());
    QVERIFY(!e->canUndo());
    QVERIFY(e->redo());
    QCOMPARE(text(*e), QStringLiteral("hello"));
    // After redo the caret stands at the end of the restored run, offset 5.
    QCOMPARE(e->exGetSel(), (CHARRANGE{5, 5}));
    // a caret move ends the run
    e->setSel(0, 0);
    QTest::keyClicks(e.get(), QStringLiteral("ab"));
    // Offset 7 is the end of "abhello", so "cd" is typed at a new place and starts a second run.
    e->setSel(7, 7);
    QTest::keyClicks(e.get(), QStringLiteral("cd"));
    QCOMPARE(text(*e), QStringLiteral("abhellocd"));
    // The two undos remove "cd" and then "ab", one run each, leaving the first run in place.
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QStringLiteral("abhello"));
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QStringLiteral("hello"));
}

void EngineEditingTest::replaceSelIsItsOwnStep() {
    auto e = makeEngine();
    QTest::keyClicks(e.get(), QStringLiteral("ab"));
    // Each replaceSel with true is a step of its own, and the typing that follows it also starts a
    // new run instead of joining "ab".
    e->replaceSel(QStringLiteral("X"), true);
    e->replaceSel(QStringLiteral("Y"), true);
    QTest::keyClicks(e.get(), QStringLiteral("cd"));
    QCOMPARE(text(*e), QStringLiteral("abXYcd"));
    // The three undos remove "cd", then "Y", then "X", in reverse order of entry.
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QStringLiteral("abXY"));
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QStringLiteral("abX"));
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QStringLiteral("ab"));
    // replacing a selection: the caret after the new text, nothing selected; undo restores the old text selected
    e->setSel(0, 1);
    e->replaceSel(QStringLiteral("ZZ"), true);
    // Replacing the one-character range {0,1} with "ZZ" leaves an empty selection at 0 + 2.
    QCOMPARE(e->exGetSel(), (CHARRANGE{2, 2}));
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QStringLiteral("ab"));
    QCOMPARE(e->exGetSel(), (CHARRANGE{0, 1}));
}

void EngineEditingTest::replaceSelWithoutUndoEmptiesHistory() {
    auto e = makeEngine();
    QTest::keyClicks(e.get(), QStringLiteral("ab"));
    e->replaceSel(QStringLiteral("c"), true);
    QVERIFY(e->canUndo());
    // A replaceSel with false keeps its text but drops the whole history, including the step the
    // earlier call made, so undo then fails and changes nothing.
    e->replaceSel(QStringLiteral("d"), false);
    QVERIFY(!e->canUndo());
    QVERIFY(!e->undo());
    QCOMPARE(text(*e), QStringLiteral("abcd"));
}

void EngineEditingTest::undoLimitDropsOldestSteps() {
    auto e = makeEngine();
    // setUndoLimit returns the limit now in force, here the 3 asked for.
    QCOMPARE(e->setUndoLimit(3), 3);
    // Five steps under a limit of three: only the steps that added "c", "d" and "e" are kept.
    for (const char* s : {"a", "b", "c", "d", "e"}) e->replaceSel(QString::fromLatin1(s), true);
    int steps = 0;
    while (e->undo()) ++steps;
    QCOMPARE(steps, 3);
    QCOMPARE(text(*e), QStringLiteral("ab"));  // the two oldest steps fell off
    // lowering the limit drops the oldest of the kept steps at once
    for (int i = 0; i < 3; ++i) QVERIFY(e->redo());
    // With the limit at 1 only the newest step, the one that added "e", remains, so one undo gives
    // "abcd" and a second undo fails.
    e->setUndoLimit(1);
    QVERIFY(e->undo());
    QVERIFY(!e->undo());
    QCOMPARE(text(*e), QStringLiteral("abcd"));
}

void EngineEditingTest::undoLimitZeroKeepsNothing() {
    auto e = makeEngine();
    // A limit of 0 is accepted, and then neither replaceSel nor typing leaves a step behind.
    QCOMPARE(e->setUndoLimit(0), 0);
    e->replaceSel(QStringLiteral("a"), true);
    QTest::keyClicks(e.get(), QStringLiteral("b"));
    QVERIFY(!e->canUndo());
}

void EngineEditingTest::singleLevelUndoKeepsOneStep() {
    auto e = makeEngine();
    e->setUndoLimit(100);
    // In single-level mode the second replaceSel pushes out the first, so only "b" can be undone
    // although the limit is 100.
    QVERIFY(e->setTextMode(TM_RICHTEXT | TM_SINGLELEVELUNDO));
    e->replaceSel(QStringLiteral("a"), true);
    e->replaceSel(QStringLiteral("b"), true);
    QVERIFY(e->undo());
    QVERIFY(!e->undo());
    // The document and its history are emptied before the mode is switched back.
    e->clearAll();
    QVERIFY(e->setTextMode(TM_RICHTEXT | TM_MULTILEVELUNDO));
    // The limit set before single-level mode is read back unchanged after returning to multi-level
    // mode.
    QCOMPARE(e->undoLimit(), 100);
}

void EngineEditingTest::redoGoesAfterNewEdit() {
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("a"), true);
    e->replaceSel(QStringLiteral("b"), true);
    QVERIFY(e->undo());
    QVERIFY(e->canRedo());
    // A new step after an undo throws away the redo of "b", so the text ends as "a" plus "c".
    e->replaceSel(QStringLiteral("c"), true);
    QVERIFY(!e->canRedo());
    QVERIFY(!e->redo());
    QCOMPARE(text(*e), QStringLiteral("ac"));
}

void EngineEditingTest::modifiedFlag() {
    auto e = makeEngine();
    QVERIFY(!e->getModify());
    QTest::keyClicks(e.get(), QStringLiteral("x"));
    QVERIFY(e->getModify());
    e->setModify(false);
    QVERIFY(!e->getModify());
    e->setSel(0, 1);
    QVERIFY(!e->getModify());  // selecting changes nothing
    // A format change counts as a modification although the text stays the same.
    e->setCharFormat(SCF_SELECTION, charFormat(CFM_BOLD, CFE_BOLD));
    QVERIFY(e->getModify());
    e->setModify(false);
    // Undoing the bold step after the flag was cleared sets the flag again.
    QVERIFY(e->undo());
    QVERIFY(e->getModify());
    // clearAll resets both the modified flag and the undo history.
    e->clearAll();
    QVERIFY(!e->getModify());
    QVERIFY(!e->canUndo());
}

void EngineEditingTest::notificationsAreSynchronousAndMasked() {
    auto e = makeEngine();
    QSignalSpy selection(e.get(), &Engine::selectionChanged);
    QSignalSpy change(e.get(), &Engine::changed);
    e->replaceSel(QStringLiteral("abc"), true);
    QCOMPARE(selection.count(), 0);  // the mask is empty at first
    QCOMPARE(change.count(), 0);

    // setEventMask returns the mask it replaces, which is empty for a new engine.
    QCOMPARE(e->setEventMask(ENM_CHANGE | ENM_SELCHANGE), ENM_NONE);
    // raised from inside the operation: a handler sees the new state while the call runs
    CHARRANGE seenInside{-1, -1};
    // The lambda stores the selection the engine reports while the signal is being delivered, to
    // prove it is emitted only after the new selection is in place.
    connect(e.get(), &Engine::selectionChanged, e.get(), [&] { seenInside = e->exGetSel(); });
    e->setSel(1, 2);
    QCOMPARE(selection.count(), 1);
    // The signal carries the new range as its first argument.
    QCOMPARE(selection.last().at(0).value<CHARRANGE>(), (CHARRANGE{1, 2}));
    QCOMPARE(seenInside, (CHARRANGE{1, 2}));
    e->setSel(1, 2);
    QCOMPARE(selection.count(), 1);  // no change, no notification
    // Replacing {1,2} with "X" raises one change and moves the selection to {2,2}, the second
    // selection signal.
    e->replaceSel(QStringLiteral("X"), true);
    QCOMPARE(change.count(), 1);
    QCOMPARE(selection.count(), 2);
    // The typed "a" is a change and also moves the caret, which is the third selection signal.
    QTest::keyClick(e.get(), Qt::Key_A);
    QCOMPARE(change.count(), 2);

    e->setEventMask(ENM_SELCHANGE);
    // With only ENM_SELCHANGE set, the "Y" still moves the caret (fourth selection signal) but its
    // change is not reported.
    e->replaceSel(QStringLiteral("Y"), true);
    QCOMPARE(change.count(), 2);  // masked
    e->setEventMask(ENM_NONE);
    e->setSel(0, 0);
    // With an empty mask the caret move to 0 adds nothing, so the count stays at 4.
    QCOMPARE(selection.count(), 4);
}

void EngineEditingTest::textLimit() {
    auto e = makeEngine();
    e->exLimitText(5);
    QCOMPARE(e->textLimit(), 5);
    // Only the first five of the seven typed characters fit; the rest are dropped without an
    // error.
    QTest::keyClicks(e.get(), QStringLiteral("abcdefg"));
    QCOMPARE(text(*e), QStringLiteral("abcde"));
    // With the text full, the whole of "xyz" is dropped instead of part of it.
    e->replaceSel(QStringLiteral("xyz"), true);
    QCOMPARE(text(*e), QStringLiteral("abcde"));
    e->setSel(0, 2);
    e->replaceSel(QStringLiteral("123"), true);  // two chars freed, two fit
    QCOMPARE(text(*e), QStringLiteral("12cde"));
    // A limit of 0 is read back as 65536.
    e->exLimitText(0);
    QCOMPARE(e->textLimit(), 65536);
}

void EngineEditingTest::tabTypesATab() {
    // Tab types a tab and keeps the focus; Ctrl+Tab leaves the text to the focus chain.
    QWidget window;
    // The window owns both child widgets, so nothing here needs deleting by hand.
    auto* e = new Engine(&window);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    window.show();
    // The window must be active for setFocus and hasFocus to mean anything in the checks below.
    QApplication::setActiveWindow(&window);
    e->setFocus();
    QTest::keyClicks(e, QStringLiteral("ab"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(e, &tab);
    QCOMPARE(e->getTextRange(0, -1), QStringLiteral("ab\t"));
    QVERIFY(e->hasFocus());
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    // Shift+Tab neither types nor deletes anything.
    QApplication::sendEvent(e, &backtab);
    QCOMPARE(e->getTextRange(0, -1), QStringLiteral("ab\t"));
    QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
    QApplication::sendEvent(e, &ctrlTab);
    QCOMPARE(e->getTextRange(0, -1), QStringLiteral("ab\t"));
    // Ctrl+Tab types nothing and hands the focus on to the next widget in the chain.
    QVERIFY(other->hasFocus());
}

// The lines or the whole text chosen in the selection strip are offered as the primary selection; the
// middle button pastes at its press, and its release over a link is no link click.
void EngineEditingTest::selectionStripOffersPrimary() {
    // Records every string the engine offers and serves `held` as the clipboard contents for
    // middle-button pastes.
    struct Recorded final : Engine::PrimarySelection {
        QStringList offered;
        QMimeData held;
        void offer(const QString& text) override { offered << text; }
        const QMimeData* contents() const override { return &held; }
    } primary;
    auto e = makeEngine(300, 300);
    e->setPrimarySelection(&primary);
    e->setOptions(ECO_SELECTIONBAR | ECO_AUTOWORDSELECTION);
    e->setAutoUrlDetect(true);
    e->setEventMask(ENM_LINK);
    e->replaceSel(QStringLiteral("první\rdruhý http://a.cz"), true);
    // Two pixels from the left edge lies in the selection strip, at the height of the first line.
    const QPoint strip(2, e->posFromChar(0).y() + 3);
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, strip);
    // A single click in the strip offers the first paragraph, its break handed out as "\n".
    QCOMPARE(primary.offered, QStringList{QStringLiteral("první\n")});
    QTest::mouseDClick(e->viewport(), Qt::LeftButton, {}, strip);
    QTest::mouseRelease(e->viewport(), Qt::LeftButton, {}, strip);
    // A double click in the strip offers the whole text, the inner paragraph break again written
    // as "\n".
    QCOMPARE(primary.offered.last(), QStringLiteral("první\ndruhý http://a.cz"));
    QSignalSpy links(e.get(), &Engine::link);
    primary.held.setText(QStringLiteral("X"));
    // The paste happens on the press itself, at offset 2, and the caret ends just after the one
    // pasted character.
    QTest::mousePress(e->viewport(), Qt::MiddleButton, {}, e->posFromChar(2) + QPoint(1, 3));
    QCOMPARE(text(*e), QStringLiteral("prXvní\rdruhý http://a.cz"));
    QCOMPARE(e->exGetSel(), (CHARRANGE{3, 3}));
    QTest::mouseRelease(e->viewport(), Qt::MiddleButton, {}, e->posFromChar(17) + QPoint(1, 3));  // on the link
    QVERIFY(links.isEmpty());
    e->setPrimarySelection(nullptr);
}

void EngineEditingTest::keysMoveAndEdit_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("selMin");
    QTest::addColumn<int>("selMax");
    QTest::newRow("backspace") << "abc" << 2 << int(Qt::Key_Backspace) << 0 << "ac" << 1 << 1;
    QTest::newRow("delete") << "abc" << 1 << int(Qt::Key_Delete) << 0 << "ac" << 1 << 1;
    QTest::newRow("backspace joins paragraphs") << "ab\rcd" << 3 << int(Qt::Key_Backspace) << 0 << "abcd" << 2 << 2;
    QTest::newRow("enter") << "abcd" << 2 << int(Qt::Key_Return) << 0 << "ab\rcd" << 3 << 3;
    QTest::newRow("ctrl+right") << "one two three" << 0 << int(Qt::Key_Right) << int(Qt::ControlModifier) << "one two three" << 4 << 4;
    QTest::newRow("ctrl+left") << "one two three" << 9 << int(Qt::Key_Left) << int(Qt::ControlModifier) << "one two three" << 8 << 8;
    QTest::newRow("shift+right") << "abc" << 1 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << "abc" << 1 << 2;
    QTest::newRow("home") << "abc\rdef" << 6 << int(Qt::Key_Home) << 0 << "abc\rdef" << 4 << 4;
    QTest::newRow("end") << "abc\rdef" << 1 << int(Qt::Key_End) << 0 << "abc\rdef" << 3 << 3;
    QTest::newRow("ctrl+end") << "abc\rdef" << 1 << int(Qt::Key_End) << int(Qt::ControlModifier) << "abc\rdef" << 7 << 7;
    QTest::newRow("ctrl+home") << "abc\rdef" << 6 << int(Qt::Key_Home) << int(Qt::ControlModifier) << "abc\rdef" << 0 << 0;
    QTest::newRow("down") << "abc\rdef" << 1 << int(Qt::Key_Down) << 0 << "abc\rdef" << 5 << 5;
    QTest::newRow("up") << "abc\rdef" << 6 << int(Qt::Key_Up) << 0 << "abc\rdef" << 2 << 2;
    QTest::newRow("ctrl+a") << "abc" << 1 << int(Qt::Key_A) << int(Qt::ControlModifier) << "abc" << 0 << 3;
    QTest::newRow("ctrl+z") << "abc" << 1 << int(Qt::Key_Z) << int(Qt::ControlModifier) << "" << 0 << 0;
}

void EngineEditingTest::keysMoveAndEdit() {
    QFETCH(QString, initial);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expectedText);
    QFETCH(int, selMin);
    QFETCH(int, selMax);
    auto e = makeEngine();
    // A monospace face makes every column the same width, so Up and Down land at the same offset
    // within the paragraph.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    CHARFORMAT2 cf = charFormat(CFM_FACE);
    setFaceName(cf, QStringLiteral("DejaVu Sans Mono"));
    e->setCharFormat(SCF_DEFAULT, cf);
    // The initial text goes in as an undoable step, which is what the Ctrl+Z row takes back to
    // empty text.
    e->replaceSel(initial, true);
    // Examples: Down from 1 in "abc\rdef" goes to 4 + 1 = 5; Ctrl+Right from 0 in "one two three"
    // stops at 4, the start of "two".
    e->setSel(caret, caret);
    QTest::keyClick(e.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(text(*e), expectedText);
    QCOMPARE(e->exGetSel(), (CHARRANGE{selMin, selMax}));
}

void EngineEditingTest::inputMethodCommitTypes() {
    auto e = makeEngine();
    QVERIFY(e->testAttribute(Qt::WA_InputMethodEnabled));
    // A preedit string alone is shown but not inserted into the text.
    QInputMethodEvent preedit(QStringLiteral("\u02c7"), {});
    QApplication::sendEvent(e.get(), &preedit);
    QCOMPARE(text(*e), QString());  // a dead key alone types nothing yet
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("č"));
    QApplication::sendEvent(e.get(), &commit);
    // Key code 0 with text, so the engine has to insert the event's text rather than map a key.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ř"));  // a layout key with no Qt key code
    QApplication::sendEvent(e.get(), &typed);
    QCOMPARE(text(*e), QStringLiteral("čř"));
    // The committed "č" and the typed "ř" form one run, so one undo removes both.
    QVERIFY(e->undo());
    QCOMPARE(text(*e), QString());  // one typing run
}

void EngineEditingTest::paragraphBreaksInInsertedText() {
    auto e = makeEngine();
    e->replaceSel(QStringLiteral("a\r\nb\rc\nd"), true);
    // Each break form, whether CR LF, a lone CR or a lone LF, becomes one "\r".
    QCOMPARE(text(*e), QStringLiteral("a\rb\rc\rd"));
    QCOMPARE(e->getTextLength(), 7);
    // CRLF counting gives each of the three breaks two characters: 7 + 3 = 10.
    QCOMPARE(e->getTextLength(TextLengthMode::CrLf), 10);
}

void EngineEditingTest::windowTextUsesCrLf() {
    auto e = makeEngine();
    e->setWindowText(QStringLiteral("first\nsecond\r\nthird"));
    // A lone "\n" is also read back as CR LF.
    QCOMPARE(e->windowText(), QStringLiteral("first\r\nsecond\r\nthird"));
    // Setting the window text leaves no undo step and puts the caret at 0.
    QVERIFY(!e->canUndo());
    QCOMPARE(e->exGetSel(), (CHARRANGE{0, 0}));
}

void EngineEditingTest::textFollowsEveryEdit() {
    // Random edits, format changes, undo and redo: the text the engine hands out always equals the
    // document's, and undoing everything gives back the start.
    auto e = makeEngine();
    // Inserted without undo so that `start` is the floor that undoing everything returns to.
    e->replaceSel(QStringLiteral("Začátek\rdruhý odstavec\rtřetí"), false);
    const QString start = text(*e);
    std::uint32_t seed = 7;
    // A fixed seed makes the 300 edits the same on every run; next(bound) gives a value from 0 to
    // bound - 1.
    auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % std::uint32_t(bound));
    };
    // toRawText marks paragraph breaks with QChar::ParagraphSeparator, so they are turned into
    // "\r" and the result cut to the length the engine reports before comparing.
    const auto documentText = [&] {
        QString raw = e->document()->toRawText().left(e->getTextLength());
        raw.replace(QChar::ParagraphSeparator, u'\r');
        return raw;
    };
    // At most 300 steps are made, fewer than 1000, so no step falls off and undo can reach the
    // start.
    e->setUndoLimit(1000);
    for (int i = 0; i < 300; ++i) {
        const int length = e->getTextLength();
        const int a = next(length + 1);
        // The selection starts anywhere from 0 to the length and spans up to five characters,
        // clamped at the end of the text.
        const int b = std::min(length, a + next(6));
        e->setSel(a, b);
        switch (next(5)) {
        case 0: e->replaceSel(QStringLiteral("ž\rx"), true); break;
        case 1: e->clear(); break;
        case 2: e->setCharFormat(SCF_SELECTION, charFormat(CFM_BOLD, next(2) ? CFE_BOLD : 0)); break;
        case 3: QTest::keyClick(e.get(), Qt::Key_Backspace); break;
        // An undo is chosen one time in five, so the history shrinks as well as grows along the
        // way.
        default: e->undo(); break;
        }
        QCOMPARE(text(*e), documentText());
    }
    while (e->undo()) {
        QCOMPARE(text(*e), documentText());
    }
    QCOMPARE(text(*e), start);
}

QX_REGISTER_TEST(EngineEditingTest)
#include "tst_engine_editing.moc"
