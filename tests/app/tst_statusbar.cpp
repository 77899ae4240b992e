// The status panels: caret position, character and word counts, modified flag, clock, autosave.
#include "app/ed.h"
#include "app/wordcount.h"

#include "editing/QxRichEdit.h"
#include "platform/richedit/engine.h"
#include "tests/support/files.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

class StatusBarTest : public QObject {
    Q_OBJECT

private slots:
    // DocumentPath is shared by the whole program. Clearing it before and after each test keeps
    // one test's path out of the next one's autosave.
    void init() { DocumentPath.clear(); }
    void cleanup() { DocumentPath.clear(); }

    void emptyDocument() {
        qxtest::ProgramFolder folder;
        TMainform form;
        form.FormCreate({});
        // Panel 1 shows the caret as "line:column", counted from 0. Panel 2 shows characters and
        // panel 3 shows words.
        QCOMPARE(form.StatusPanels[1]->text(), QStringLiteral("0:0"));
        QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("Celkem zn.=0"));
        QCOMPARE(form.StatusPanels[3]->text(), QStringLiteral("Počet slov = 0"));
    }

    // Only blanks separate words. A tab joins its neighbours into one word, and control characters
    // at the ends are trimmed away, so runs of blanks never make empty words.
    void wordsInALine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("words");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blanks only") << QStringLiteral("   \t ") << 0;
        QTest::newRow("three blanks between, two around") << QStringLiteral("  jedna   dva  ") << 2;
        QTest::newRow("tab joins") << QStringLiteral("jedna\tdva") << 1;
        QTest::newRow("one word") << QStringLiteral("slovo") << 1;
        QTest::newRow("control characters trimmed") << QStringLiteral("\x01 a b \x1f") << 2;
    }
    void wordsInALine() {
        QFETCH(QString, line);
        QFETCH(int, words);
        QCOMPARE(CountWordsInLine(line), words);
    }

    void countsOverTheDocument() {
        qxtest::ProgramFolder folder;
        TMainform form;
        form.FormCreate({});
        // Worked count: 5+1+1+5+2+5 gives 19 characters. Each of the two CRs counts as CR LF,
        // which gives 21. The middle line is empty, so there are 3 words.
        form.editor->SetSelText(QStringLiteral("slovo\r\rdruhé  slovo"));
        form.editor->SetSelStart(3);
        form.RefreshCountPanels();
        QCOMPARE(form.StatusPanels[1]->text(), QStringLiteral("0:3"));
        QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("Celkem zn.=21"));  // breaks count CR LF
        QCOMPARE(form.StatusPanels[3]->text(), QStringLiteral("Počet slov = 3"));
        form.editor->SetSelStart(9);
        form.ShowCaretPosition();
        QCOMPARE(form.StatusPanels[1]->text(), QStringLiteral("2:2"));
    }

    void countsAreNeverCut() {
        // Six-digit counts and long caret places show whole: a cut panel would show another number.
        qxtest::ProgramFolder folder;
        TMainform form;
        form.FormCreate({});
        form.resize(900, 500);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QString text;
        // 30000 lines of more than a dozen characters each push the character count to six digits.
        for (int i = 0; i < 30000; ++i) text += QStringLiteral("slovo číslo %1\r").arg(i);
        form.editor->SetSelText(text);
        form.editor->SetSelStart(form.editor->HandleNeeded().getTextLength() - 3);
        form.RefreshCountPanels();
        // At least 17 characters means the whole six-digit count is in the text.
        QVERIFY(form.StatusPanels[2]->text().size() > QStringLiteral("Celkem zn.=123456").size() - 1);
        // QTRY is used because the panel widths settle only after later layout events. Each
        // panel's content area must fit its text's full advance.
        for (int panel : {1, 2, 3})
            QTRY_VERIFY2(form.StatusPanels[panel]->contentsRect().width() >=
                             form.StatusPanels[panel]->fontMetrics().horizontalAdvance(form.StatusPanels[panel]->text()),
                         qPrintable(form.StatusPanels[panel]->text()));
        // The flag is cleared so the window ends with no unsaved changes.
        form.editor->SetModified(false);
    }

    // A character key refreshes the panels before the character goes in.
    void typingShowsTheCountsFromBeforeTheKey() {
        qxtest::ProgramFolder folder;
        TMainform form;
        form.FormCreate({});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.editor->SetSelText(QStringLiteral("ab"));
        QWidget* target = form.editor->EngineWindow()->viewport();
        // Keys go to the engine's viewport, the widget that actually receives them.
        QTest::keyClick(target, Qt::Key_X);
        QCOMPARE(form.editor->Text(), QStringLiteral("abx"));
        // The text is already "abx", but the panels still show the two characters and caret place
        // from before X.
        QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("Celkem zn.=2"));
        QCOMPARE(form.StatusPanels[1]->text(), QStringLiteral("0:2"));
        QTest::keyClick(target, Qt::Key_Space);
        QTest::keyClick(target, Qt::Key_Y);
        // This shows the count taken before Y was typed, when the text was "abx ", which is one
        // word.
        QCOMPARE(form.StatusPanels[3]->text(), QStringLiteral("Počet slov = 1"));
    }

    // The per-paragraph count always equals the full line-by-line count, through edits, undo, long
    // lines, soft breaks and relayouts.
    void keptCountEqualsTheFullCount() {
        qxtest::ProgramFolder folder;
        TMainform form;
        form.FormCreate({});
        form.resize(500, 400);
        form.show();
        TQxRichEdit& editor = *form.editor;
        WordCounter counter;
        // The incremental WordCounter is compared with the full line-by-line count. A failed
        // QVERIFY2 only leaves the lambda, so later steps still run and each failure names its
        // step.
        auto check = [&](const char* step) {
            QVERIFY2(counter.Count(editor.HandleNeeded()) == CountWords(*editor.Lines()), step);
        };
        QString long5000;
        // One paragraph of 1000 short words, long enough to wrap over many lines.
        for (int i = 0; i < 1000; ++i) long5000 += QStringLiteral("slo ");
        editor.SetSelText(QStringLiteral("Příliš žluťoučký kůň\rúpěl  ďábelské ódy\r\r") + long5000 +
                          QStringLiteral("\rkonec"));
        check("built");
        editor.SetSelStart(5);
        editor.SetSelText(QStringLiteral(" vložené slovo "));
        check("typed in a paragraph");
        editor.SetSelStart(0);
        editor.SetSelLength(30);
        editor.SetSelText(QString());
        check("deleted across paragraphs");
        editor.Undo();
        check("undone");
        // Each relayout (wrap, zoom, width) changes how paragraphs split into lines, and the kept
        // count must follow.
        editor.SetWordWrap(false);
        check("wrap off: one line per paragraph, the long one cut");
        editor.SetWordWrap(true);
        editor.SetZoom(200);
        check("zoomed");
        form.resize(300, 400);
        QCoreApplication::processEvents();
        check("narrower");
        editor.SelectAll();
        editor.SetSelText(QStringLiteral("jedno	tabulátor"));
        check("replaced everything");
    }

    // A document opened at start or with the open command shows «…» for its counts until its first
    // page is painted, then the counts of the full line-by-line count, without the document being
    // laid out for them, and keeps them equal after that.
    void countsOfAnOpenedDocument_data() {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("named at start") << true;
        QTest::newRow("open command") << false;
    }
    void countsOfAnOpenedDocument() {
        QFETCH(bool, atStart);
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        // The 1250 code page lets the \' escapes below stand for Czech letters.
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\\f0\\fs20\n";
        for (int i = 0; i < 6; ++i)  // a numbered list of sixty words
            rtf += "\\pard{\\pntext\\f0 " + QByteArray::number(i + 1) + ".\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360}"
                   "\\fi-360\\li720 jedna dva t\\'f8i \\'e8ty\\'f8i p\\'ect \\'9aest sedm osm dev\\'ect deset\\par\n";
        // A paragraph with a hyphenated word, a tab, slashes and one 400-letter word.
        rtf += "\\pard Fr\\'fddek-M\\'edstek a\\tab tabul\\'e1tor, cesta/k/souboru a " + QByteArray(400, 'x') + " konec\\par\n";
        // Table rows: each cell on lines of its own, one with a word too long for its narrow cell.
        rtf += "\\trowd\\trgaph108\\cellx1000\\cellx2000\\cellx6000\\pard\\intbl jedna dva\\cell " + QByteArray(60, 'y') +
               "\\cell t\\'f8i \\'e8ty\\'f8i p\\'ect\\cell\\row\n";
        rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl prvn\\'ed\\cell slovo\\cell\\cell\\row\n";
        // Paragraphs of two formats, each shaped when it is laid out, so that laying them all out takes a while.
        for (int i = 0; i < 4000; ++i) rtf += "\\pard\\qj {\\b V}\\'fdpln\\'ec odstavec s n\\'eckolika slovy, aby dokument byl dlouh\\'fd.\\par\n";
        rtf += "}";
        const QString path = qxtest::writeFile(folder.file(QStringLiteral("seznam.rtf")), rtf);

        TMainform form;
        if (atStart) {
            // Opening at start passes the path to FormCreate; the other row goes through the open
            // command with a scripted answer.
            form.FormCreate({path});
        } else {
            form.FormCreate({});
            dialogs->answerOpen(path, 1);
            form.Otevt1Click();
        }
        form.show();
        richedit::Engine& engine = form.editor->HandleNeeded();
        QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("Celkem zn.=…"));
        QCOMPARE(form.StatusPanels[3]->text(), QStringLiteral("Počet slov = …"));
        // Step by step, so that the background layout gets no more time than the counting needs.
        QElapsedTimer waited;
        waited.start();
        while (form.StatusPanels[3]->text().endsWith(u'…') && waited.elapsed() < 10000) QCoreApplication::processEvents();
        const QString words = form.StatusPanels[3]->text();
        // If layout had completed, the counts could have come from a full layout rather than from
        // what was painted.
        QVERIFY2(!engine.layoutComplete(), "counting laid the whole document out");
        QCOMPARE(form.StatusPanels[1]->text(), QStringLiteral("0:0"));
        QCOMPARE(form.StatusPanels[2]->text(),
                 QStringLiteral("Celkem zn.=%1").arg(engine.getTextLength(richedit::TextLengthMode::CrLf)));
        QCOMPARE(words, QStringLiteral("Počet slov = %1").arg(CountWords(*form.editor->Lines())));

        // At 400% zoom the long words break inside, which changes the line split but must not
        // change the count.
        form.editor->SetZoom(400);  // the long word now breaks inside
        QCOMPARE(form.WordCount.Count(engine), CountWords(*form.editor->Lines()));
        form.editor->SetSelStart(10);
        form.editor->SetSelText(QStringLiteral(" a b c d e f "));
        form.RefreshCountPanels();
        QCOMPARE(form.StatusPanels[3]->text(), QStringLiteral("Počet slov = %1").arg(CountWords(*form.editor->Lines())));
        // The flag is cleared so the inserted words leave no unsaved changes behind.
        form.editor->SetModified(false);
    }

    void caretLineAfterZoomInTheMiddle() {
        // A click right after a zoom in the middle of a long document does not wait for the lines
        // above it: the panel shows «…» until they are laid out, then the exact place.
        qxtest::ProgramFolder folder;
        // 5000 justified paragraphs, each wrapping over several lines.
        QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman\\fcharset238 Liberation Serif;}}\\f0\\fs24\n";
        for (int i = 0; i < 5000; ++i)
            rtf += "\\pard\\qj V\\'fdpln\\'ec odstavec s n\\'eckolika slovy, aby dokument byl dlouh\\'fd a zalamoval se na v\\'edce \\'f8\\'e1dk\\'f9.\\par\n";
        rtf += "}";
        const QString path = qxtest::writeFile(folder.file(QStringLiteral("dlouhy.rtf")), rtf);
        TMainform form;
        form.FormCreate({path});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        richedit::Engine& engine = form.editor->HandleNeeded();
        // Layout is completed first so the caret can be placed and scrolled exactly. The zoom then
        // invalidates that layout.
        engine.completeLayout();
        const int middle = engine.getTextLength() / 2;
        engine.setSel(middle, middle);
        engine.scrollCaret();
        // The zoom leaves the lines above the middle unlaid, as the next check confirms.
        form.editor->SetZoom(150);
        QVERIFY(!engine.layoutComplete());
        // A point just inside the character, below the top of its line.
        const QPoint at = engine.posFromChar(middle) + QPoint(1, 4);
        QTest::mouseClick(engine.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // The click does not wait for the lines above, so the line number is still unknown.
        QCOMPARE(form.StatusPanels[1]->text(), QStringLiteral("…"));
        QVERIFY(!engine.layoutComplete());
        // Background layout may take up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(engine.layoutComplete(), 30000);
        const int caret = form.editor->SelStart();
        const int line = engine.exLineFromChar(caret);
        // The expected place is the caret's line, and the caret minus that line's first index as
        // the column.
        QCOMPARE(form.StatusPanels[1]->text(), QStringLiteral("%1:%2").arg(line).arg(caret - engine.lineIndex(line)));
    }

    void clockAndModifiedPanel() {
        qxtest::ProgramFolder folder;
        TMainform form;
        form.FormCreate({});
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.Timer1->interval(), 500);
        form.editor->SetSelText(QStringLiteral("a"));
        // The tick is called directly instead of waiting 500 ms.
        form.Timer1Timer();
        // The clock text contains a colon and is padded with eight blanks.
        QVERIFY(form.StatusPanels[5]->text().endsWith(QStringLiteral("        ")));
        QVERIFY(form.StatusPanels[5]->text().contains(QLatin1Char(':')));
        // After the edit, the tick shows the modified state in panel 4.
        QCOMPARE(form.StatusPanels[4]->text(), QStringLiteral("Změněno"));
        form.editor->SetModified(false);
        // Refreshing after the flag is cleared empties panel 4.
        form.ShowModifiedState();
        QCOMPARE(form.StatusPanels[4]->text(), QString());
    }

    void autosaveNeedsADocumentPath() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        form.editor->SetSelText(QStringLiteral("neuloženo"));
        // Without a document path the tick writes nothing and asks nothing, so the document stays
        // modified.
        form.Timer2Timer();
        QVERIFY(dialogs->asked().isEmpty());
        QVERIFY(form.editor->Modified());

        // With a path every tick writes, modified or not.
        const QString path = folder.file(QStringLiteral("auto.qlx"));
        DocumentPath = path;
        // With a path, the tick saves and clears the modified flag.
        form.Timer2Timer();
        QVERIFY(!form.editor->Modified());
        QFile::remove(path);
        // The document is now unmodified, yet the tick writes the removed file again.
        form.Timer2Timer();
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(dialogs->asked().isEmpty());
        DocumentPath.clear();
    }
};

QX_REGISTER_TEST(StatusBarTest)
#include "tst_statusbar.moc"
