// Spell checking in the real main window: the words marked in typed and loaded text (languages,
// abbreviations, addresses), prose only (not web pages or programs), the corrections on the context
// menu as they come and as one undo step, the background check of a long paragraph in slices, the
// user's word list across a restart, "Ignorovat vše", the setting, and marks on the screen only.
#include "app/ed.h"

#include "editing/spellmarker.h"
#include "platform/errors.h"
#include "platform/spelling/hunspellchecker.h"
#include "settings/nastprog.h"
#include "tests/editing/mainformfixture.h"
#include "tests/support/testregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

using qxtest::ShownMainform;

namespace {

// An RTF document in our own header around `body`; characters beyond ASCII as \uN?.
QByteArray rtfDocument(const QString& body) {
    QByteArray out("{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 ");
    for (const QChar c : body) {
        if (c.unicode() < 0x80) out += char(c.unicode());
        else out += "\\u" + QByteArray::number(c.unicode()) + '?';
    }
    return out + '}';
}

// A checker over some of the installed dictionaries only.
std::unique_ptr<spelling::Checker> checkerWith(const QTemporaryDir& dir, const QStringList& locales) {
    for (const QString& locale : locales)
        for (const char* ext : {".aff", ".dic"})
            QFile::link(QStringLiteral("/usr/share/hunspell/") + locale + QLatin1String(ext), dir.filePath(locale + QLatin1String(ext)));
    return std::make_unique<spelling::HunspellChecker>(QStringList{dir.path()});
}

// The words the editor underlines, in order, joined with "|", once the dictionaries are loaded and
// the background check is through.
QString markedWords(TMainform& form) {
    if (!QTest::qWaitFor([&] { return !form.SpellMarker->Active() || form.SpellMarker->CheckedThrough(); }, 60000))
        return QStringLiteral("(not checked through)");
    richedit::Engine* engine = form.editor->EngineWindow();
    if (!engine->markSource()) return QString();
    QStringList words;
    for (const richedit::CHARRANGE& r : engine->markSource()->marksIn(0, engine->getTextLength()))
        words << engine->getTextRange(r.cpMin, r.cpMax);
    return words.join(QLatin1Char('|'));
}

// Pixels of a red wavy line in `image`: clearly redder than grey (the line is thin and smoothed).
int redPixels(const QImage& image) {
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            if (c.red() > 150 && c.red() - c.green() > 60 && c.red() - c.blue() > 60) ++count;
        }
    return count;
}

int redPixelsOnScreen(TMainform& form) {
    QWidget* viewport = form.editor->EngineWindow()->viewport();
    return redPixels(viewport->grab().toImage());
}

void loadRtf(ShownMainform& shown, const QString& body) {
    const QString path = shown.folder.file(QStringLiteral("dopis.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtfDocument(body));
    file.close();
    shown.form.editor->Lines()->LoadFile(path);
    shown.form.editor->SetModified(false);
}

// Types `text` key by key, letters beyond ASCII too.
void typeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) QTest::keyClick(target, char(c.unicode()));
        else QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The context menu the editor would show for a right click on character `cp`.
QMenu* contextMenuAt(TMainform& form, int cp) {
    QMenu* menu = nullptr;
    form.editor->OnContextPopup = [&](QObject*, QMenu* m) {
        menu = m;
        return nullptr;
    };
    richedit::Engine* engine = form.editor->EngineWindow();
    QTest::mouseClick(engine->viewport(), Qt::RightButton, {}, engine->posFromChar(cp) + QPoint(2, 4));
    form.editor->OnContextPopup = nullptr;
    return menu;
}

// Runs `inside` in the settings dialog opened with "Možnosti..."; closes it with Storno if still open.
void inSettings(TMainform& form, const std::function<void(Tnastaveni&)>& inside) {
    QTimer::singleShot(0, [&] {
        if (!nastaveni || !nastaveni->isVisible()) return;
        inside(*nastaveni);
        if (nastaveni && nastaveni->isVisible()) nastaveni->f2storno->click();
    });
    form.Monosti1Click();
}

QStringList itemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

QAction* item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// A checker that knows which words are wrong, answers slowly when told to, and hands over
// corrections only when the test says so, as the real one does when they take a while.
class ScriptedChecker : public spelling::Checker {
public:
    QSet<QString> wrong;
    QStringList asked;      // the words isCorrect was asked about, in order
    QStringList prepared;   // the words whose corrections were asked for ahead of time
    int answerMicroseconds = 0;

    bool hasLanguage(int) override { return true; }
    bool ready(int) override { return true; }
    bool isCorrect(const QString& word, int) override {
        asked << word;
        QElapsedTimer busy;
        busy.start();
        while (busy.nsecsElapsed() < answerMicroseconds * 1000LL) {}
        return !wrong.contains(word);
    }
    void requestSuggestions(const QString& word, int, int max, QObject* context, Delivery then) override {
        if (then) pending_.push_back({word, max, context, std::move(then)});
        else prepared << word;
    }
    void accept(const QString& word) override { wrong.remove(word); }

    int waiting() const { return int(pending_.size()); }
    // Hands `suggestions` to everybody waiting for `word`'s that is still there.
    void answer(const QString& word, const QStringList& suggestions) {
        std::vector<Pending> now;
        std::erase_if(pending_, [&](Pending& p) {
            if (p.word != word) return false;
            now.push_back(std::move(p));
            return true;
        });
        for (Pending& p : now)
            if (p.context) p.then(suggestions.mid(0, p.max));
    }

private:
    struct Pending {
        QString word;
        int max;
        QPointer<QObject> context;
        Delivery then;
    };
    std::vector<Pending> pending_;
};

}  // namespace

class SpellCheckingTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (!spelling::HunspellChecker().hasLanguage(spelling::kCzech)) QSKIP("hunspell-cs is not installed");
    }

    void loadedTextIsMarkedWordByWord_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("dictionaries");
        QTest::addColumn<QString>("marked");
        const QStringList czech{QStringLiteral("cs_CZ")};
        const QStringList both{QStringLiteral("cs_CZ"), QStringLiteral("en_US")};
        QTest::newRow("correct Czech") << QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy.") << czech << QString();
        QTest::newRow("misspelt word") << QStringLiteral("Dobrý den, posílám vám smlovu.") << czech << QStringLiteral("smlovu");
        QTest::newRow("without diacritics") << QStringLiteral("Posilam vám smlouvu.") << czech << QStringLiteral("Posilam");
        QTest::newRow("abbreviations and digits") << QStringLiteral("Faktura s DPH pro ČEZ na papíře A4.") << czech << QString();
        QTest::newRow("addresses") << QStringLiteral("Viz www.smlovy.cz a http://example.com/smlovu nebo pan@smlovu.cz.")
                                   << czech << QString();
        QTest::newRow("link field") << QStringLiteral("Viz {\\field{\\*\\fldinst HYPERLINK \"http://a.cz\"}{\\fldrslt smlovy}} dnes.")
                                    << czech << QString();
        QTest::newRow("English run with its dictionary")
            << QStringLiteral("Dobrý den. {\\lang1033 The hause is big.} Smlovu.") << both << QStringLiteral("hause|Smlovu");
        QTest::newRow("English run without its dictionary")
            << QStringLiteral("Dobrý den. {\\lang1033 The hause is big.} Smlovu.") << czech << QStringLiteral("Smlovu");
        QTest::newRow("English document default") << QStringLiteral("\\deflang1033 The hause is big.") << both << QStringLiteral("hause");
        QTest::newRow("English without a language") << QStringLiteral("The weather") << both << QStringLiteral("The|weather");
    }
    void loadedTextIsMarkedWordByWord() {
        QFETCH(QString, body);
        QFETCH(QStringList, dictionaries);
        QFETCH(QString, marked);
        ShownMainform shown;
        QTemporaryDir dir;
        shown.form.UseSpellChecker(checkerWith(dir, dictionaries));
        loadRtf(shown, body);
        QCOMPARE(markedWords(shown.form), marked);
        QCOMPARE(redPixelsOnScreen(shown.form) > 0, !marked.isEmpty());
    }

    // What a user does: types, sees the word underlined once the caret leaves it, right-clicks it
    // and picks the correction, which undo takes back in one step.
    void aTypedWordIsMarkedWhenLeftAndCorrectedFromTheMenu() {
        ShownMainform shown;
        typeText(shown.editorKeys(), QStringLiteral("Dobrý den, posílám vám smlovu"));
        QCOMPARE(shown.editor().Text(), QStringLiteral("Dobrý den, posílám vám smlovu"));
        QCOMPARE(markedWords(shown.form), QString());  // still being typed
        QCOMPARE(redPixelsOnScreen(shown.form), 0);
        QTest::keyClick(shown.editorKeys(), Qt::Key_Period);
        QCOMPARE(markedWords(shown.form), QStringLiteral("smlovu"));
        QTRY_VERIFY(redPixelsOnScreen(shown.form) > 0);

        // The word keeps its format through the correction.
        const int start = shown.editor().Text().indexOf(QStringLiteral("smlovu"));
        shown.setStyles(start, QStringLiteral("111111"));
        QMenu* menu = contextMenuAt(shown.form, start + 2);
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(item(menu, QStringLiteral("smlouvu")), 60000);  // computed off the event loop
        const QStringList texts = itemTexts(menu);
        const int add = texts.indexOf(QStringLiteral("Přidat do slovníku"));
        QVERIFY2(add >= 1 && add <= 5, qPrintable(texts.join(u',')));  // up to five suggestions above it
        QVERIFY(texts.mid(0, add).contains(QStringLiteral("smlouvu")));
        QCOMPARE(texts.mid(add, 4), (QStringList{QStringLiteral("Přidat do slovníku"), QStringLiteral("Ignorovat vše"),
                                                QStringLiteral("-"), QStringLiteral("Kopírovat")}));
        item(menu, QStringLiteral("smlouvu"))->trigger();
        QCOMPARE(shown.editor().Text(), QStringLiteral("Dobrý den, posílám vám smlouvu."));
        QCOMPARE(shown.styles(start, start + 7), QStringLiteral("1111111"));
        QCOMPARE(markedWords(shown.form), QString());
        QVERIFY(shown.editor().Modified());

        shown.editor().Undo();
        QCOMPARE(shown.editor().Text(), QStringLiteral("Dobrý den, posílám vám smlovu."));
        QCOMPARE(markedWords(shown.form), QStringLiteral("smlovu"));
        shown.editor().SetModified(false);

        // The next menu over a correct word has none of the items.
        QMenu* plain = contextMenuAt(shown.form, 2);
        QVERIFY(plain);
        QCOMPARE(plain->actions().first()->text(), QStringLiteral("Kopírovat"));
    }

    // The menu opens at once, corrections or not: until they come it says they are coming, and
    // they take that place when they arrive, even while the menu is open.
    void theMenuOpensAtOnceAndTakesTheCorrectionsWhenTheyCome() {
        ShownMainform shown;
        auto owned = std::make_unique<ScriptedChecker>();
        ScriptedChecker& checker = *owned;
        checker.wrong = {QStringLiteral("smlovu"), QStringLiteral("dnez")};
        shown.form.UseSpellChecker(std::move(owned));
        shown.editor().SetSelText(QStringLiteral("Posílám smlovu dnez."));
        QCOMPARE(markedWords(shown.form), QStringLiteral("smlovu|dnez"));
        // Both asked for ahead, as they were drawn.
        QTRY_VERIFY(checker.prepared.contains(QStringLiteral("smlovu")) && checker.prepared.contains(QStringLiteral("dnez")));

        QMenu* menu = contextMenuAt(shown.form, 10);
        QVERIFY(menu);
        QCOMPARE(itemTexts(menu).mid(0, 5), (QStringList{QStringLiteral("Hledám návrhy…"), QStringLiteral("Přidat do slovníku"),
                                                          QStringLiteral("Ignorovat vše"), QStringLiteral("-"), QStringLiteral("Kopírovat")}));
        QVERIFY(!menu->actions().first()->isEnabled());
        checker.answer(QStringLiteral("smlovu"), {QStringLiteral("smlouvu"), QStringLiteral("slovu"), QStringLiteral("a"),
                                                 QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        QCOMPARE(itemTexts(menu).mid(0, 7), (QStringList{QStringLiteral("smlouvu"), QStringLiteral("slovu"), QStringLiteral("a"),
                                                          QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("Přidat do slovníku"),
                                                          QStringLiteral("Ignorovat vše")}));
        QVERIFY(menu->actions().first()->font().bold());
        item(menu, QStringLiteral("slovu"))->trigger();
        QCOMPARE(shown.editor().Text(), QStringLiteral("Posílám slovu dnez."));

        // A menu closed before its corrections came leaves the next one alone.
        const int dnez = int(shown.editor().Text().indexOf(QStringLiteral("dnez")));
        menu = contextMenuAt(shown.form, dnez + 1);
        QVERIFY(menu);
        QVERIFY(contextMenuAt(shown.form, 2)->actions().first()->text() == QStringLiteral("Kopírovat"));
        checker.answer(QStringLiteral("dnez"), {QStringLiteral("dnes")});
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Kopírovat"));
        // None at all.
        menu = contextMenuAt(shown.form, dnez + 1);
        checker.answer(QStringLiteral("dnez"), {});
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("(Žádné návrhy)"));
        QVERIFY(!menu->actions().first()->isEnabled());
        shown.editor().SetModified(false);
    }

    // The background check goes through a long paragraph in slices, yielding to the event loop
    // between words, and still asks about every word.
    void aLongParagraphIsCheckedInSlices() {
        ShownMainform shown;
        auto owned = std::make_unique<ScriptedChecker>();
        ScriptedChecker& checker = *owned;
        checker.answerMicroseconds = 1000;
        shown.form.SetSpellChecking(false);
        shown.form.UseSpellChecker(std::move(owned));
        QStringList words;
        for (int i = 0; i < 400; ++i) words << QStringLiteral("slovo") + QString(QChar(u'a' + i % 26)) + QString(QChar(u'a' + i / 26));
        shown.editor().SetSelText(words.join(u' '));
        checker.asked.clear();
        int passes = 0;
        QTimer counter;
        QObject::connect(&counter, &QTimer::timeout, [&] { ++passes; });
        counter.start(0);
        shown.form.SetSpellChecking(true);
        QVERIFY(QTest::qWaitFor([&] { return shown.form.SpellMarker->CheckedThrough(); }, 60000));
        for (const QString& word : words) QVERIFY2(checker.asked.contains(word), qPrintable(word));
        // At a millisecond a word, a slice takes a few words: many passes of the event loop between them.
        QVERIFY2(passes >= 20, qPrintable(QString::number(passes)));
        shown.editor().SetModified(false);
    }

    // A correction keeps the word's format, whichever letters change, and is one undo step: Ctrl+Z
    // once gives the word back, Ctrl+Y or Ctrl+Shift+Z the correction with its format.
    void aCorrectionIsOneUndoStepKeepingTheWordsFormat_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QKeyCombination>("redo");
        const QKeyCombination ctrlY(Qt::ControlModifier, Qt::Key_Y);
        const QKeyCombination ctrlShiftZ(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
        QTest::newRow("letter inserted") << QStringLiteral("smlovu") << QStringLiteral("smlouvu") << ctrlY;
        QTest::newRow("letters changed") << QStringLiteral("posilam") << QStringLiteral("posílám") << ctrlShiftZ;
        QTest::newRow("first letter changed") << QStringLiteral("xmlouvu") << QStringLiteral("smlouvu") << ctrlY;
        QTest::newRow("first letter changed, redo with shift") << QStringLiteral("xmlouvu") << QStringLiteral("smlouvu") << ctrlShiftZ;
        QTest::newRow("capital first letter") << QStringLiteral("praha") << QStringLiteral("Praha") << ctrlY;
        QTest::newRow("small first letter") << QStringLiteral("Smlouvu") << QStringLiteral("smlouvu") << ctrlShiftZ;
        QTest::newRow("all different") << QStringLiteral("abc") << QStringLiteral("xyzw") << ctrlY;
        QTest::newRow("shorter") << QStringLiteral("smloouvu") << QStringLiteral("smlouvu") << ctrlY;
    }
    void aCorrectionIsOneUndoStepKeepingTheWordsFormat() {
        QFETCH(QString, word);
        QFETCH(QString, replacement);
        QFETCH(QKeyCombination, redo);
        ShownMainform shown;
        const QString before = QStringLiteral("Posílám ");
        const QString after = QStringLiteral(" dnes");
        typeText(shown.editorKeys(), before + word + after);
        const int start = int(before.size());
        const int end = start + int(replacement.size());
        shown.setStyles(start, QString(word.size(), QLatin1Char('3')));  // bold italic, unlike its neighbours
        const QString corrected = before + replacement + after;
        const QString styled = QLatin1Char('0') + QString(replacement.size(), QLatin1Char('3')) + QLatin1Char('0');
        // As the menu's item does it.
        shown.form.SpellMarker->Replace({{start, start + int(word.size())}, word, spelling::kCzech}, replacement);
        QCOMPARE(shown.editor().Text(), corrected);
        QCOMPARE(shown.editor().SelStart(), end);
        QCOMPARE(shown.styles(start - 1, end + 1), styled);

        QTest::keyClick(shown.editorKeys(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shown.editor().Text(), before + word + after);
        // Not a step further: the word is still formatted as before the correction.
        QCOMPARE(shown.styles(start - 1, start + int(word.size()) + 1),
                 QLatin1Char('0') + QString(word.size(), QLatin1Char('3')) + QLatin1Char('0'));
        QTest::keyClick(shown.editorKeys(), redo.key(), redo.keyboardModifiers());
        QCOMPARE(shown.editor().Text(), corrected);
        QCOMPARE(shown.styles(start - 1, end + 1), styled);
        shown.editor().SetModified(false);
    }

    // Web pages and programs' sources held as text are not prose: their tags and identifiers are
    // not marked, whichever way they were opened; text and formatted documents are.
    void onlyProseIsChecked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");  // of the open dialog: 2 Delphi, 3 batch, 4 HTML, 5 text, 6 all
        QTest::addColumn<bool>("checked");
        QTest::newRow("HTML page") << QStringLiteral("stranka.html") << 4 << false;
        QTest::newRow("HTML page among all files") << QStringLiteral("stranka.htm") << 6 << false;
        QTest::newRow("text opened as HTML") << QStringLiteral("stranka.txt") << 4 << false;
        QTest::newRow("Delphi source") << QStringLiteral("smlovy.pas") << 2 << false;
        QTest::newRow("batch file") << QStringLiteral("smlovy.bat") << 3 << false;
        QTest::newRow("C source among all files") << QStringLiteral("smlovy.cpp") << 6 << false;
        QTest::newRow("text") << QStringLiteral("dopis.txt") << 5 << true;
        QTest::newRow("text among all files") << QStringLiteral("dopis.txt") << 6 << true;
        QTest::newRow("text without a suffix") << QStringLiteral("dopis") << 6 << true;
    }
    void onlyProseIsChecked() {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(bool, checked);
        qxtest::ProgramFolder folder(qxtest::WithLibraries::Yes);
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        form.show();
        const QString path = folder.file(name);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<p class=\"smlovy\">Posílám smlovu.</p>\nprocedure TSmlovy.ulozSmlovu;\n");
        }
        dialogs->answerOpen(path, filter);
        form.Otevt1Click();
        QVERIFY(dialogs->unexpected().isEmpty());
        QVERIFY(form.editor->Text().contains(QStringLiteral("Posílám smlovu")));
        QCOMPARE(!markedWords(form).isEmpty(), checked);
        if (checked) QVERIFY(redPixelsOnScreen(form) > 0);  // a page's colouring has red of its own
        const int word = form.editor->Text().indexOf(QStringLiteral("smlovu"));
        QCOMPARE(contextMenuAt(form, word + 2)->actions().first()->text() != QStringLiteral("Kopírovat"), checked);

        // A new document is prose again.
        form.Nov1Click();
        form.editor->SetSelText(QStringLiteral("Posílám smlovu."));
        QCOMPARE(markedWords(form), QStringLiteral("smlovu"));
        form.editor->SetModified(false);
    }

    void aTextSavedAsAWebPageIsNoLongerChecked() {
        ShownMainform shown;
        shown.editor().SetSelText(QStringLiteral("<b>Posílám smlovu.</b>"));
        QCOMPARE(markedWords(shown.form), QStringLiteral("smlovu"));
        shown.dialogs->answerSave(shown.folder.file(QStringLiteral("stranka.html")), 4);
        QString path;
        QVERIFY(shown.form.SaveDocumentAs(path));
        QCOMPARE(markedWords(shown.form), QString());
        QTRY_COMPARE(redPixelsOnScreen(shown.form), 0);
    }

    void movingTheCaretIntoATypedWordKeepsItUnmarkedUntilItLeaves() {
        ShownMainform shown;
        typeText(shown.editorKeys(), QStringLiteral("jedna smlovu dva"));
        QCOMPARE(markedWords(shown.form), QStringLiteral("smlovu"));
        // Editing inside the word: unmarked until the caret goes elsewhere.
        shown.clickAt(9);
        QTest::keyClick(shown.editorKeys(), Qt::Key_Backspace);
        QCOMPARE(shown.editor().Text(), QStringLiteral("jedna smovu dva"));
        QCOMPARE(markedWords(shown.form), QString());
        QTest::keyClick(shown.editorKeys(), Qt::Key_End);
        QCOMPARE(markedWords(shown.form), QStringLiteral("smovu"));
    }

    void addedWordsStayCorrectAfterARestart() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        {
            TMainform form;
            form.FormCreate({});
            form.show();
            form.editor->SetSelText(QStringLiteral("Quillexem a smlovu "));
            QCOMPARE(markedWords(form), QStringLiteral("Quillexem|smlovu"));
            QMenu* menu = contextMenuAt(form, 3);
            QVERIFY(menu);
            item(menu, QStringLiteral("Přidat do slovníku"))->trigger();
            QCOMPARE(markedWords(form), QStringLiteral("smlovu"));
            form.editor->SetModified(false);
        }
        QFile list(folder.file(QStringLiteral("config/slovnik.txt")));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), QByteArray("Quillexem\n"));
        TMainform again;
        again.FormCreate({});
        again.show();
        again.editor->SetSelText(QStringLiteral("Quillexem a smlovu "));
        QCOMPARE(markedWords(again), QStringLiteral("smlovu"));
        again.editor->SetModified(false);
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    void ignoreAllUnmarksEveryOccurrenceForThisSessionOnly() {
        ShownMainform shown;
        shown.editor().SetSelText(QStringLiteral("smlovu, smlovu a Smlovu; smlovy"));
        QCOMPARE(markedWords(shown.form), QStringLiteral("smlovu|smlovu|Smlovu|smlovy"));
        QMenu* menu = contextMenuAt(shown.form, 1);
        QVERIFY(menu);
        item(menu, QStringLiteral("Ignorovat vše"))->trigger();
        QCOMPARE(markedWords(shown.form), QStringLiteral("smlovy"));
        QVERIFY(!QFile::exists(shown.folder.file(QStringLiteral("config/slovnik.txt"))));
        shown.editor().SetModified(false);
    }

    void aWordListThatCannotBeWrittenIsReported() {
        ShownMainform shown;
        QFile blocker(shown.folder.file(QStringLiteral("config")));  // a file where the folder belongs
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        shown.editor().SetSelText(QStringLiteral("smlovu "));
        QMenu* menu = contextMenuAt(shown.form, 1);
        QVERIFY(menu);
        QVERIFY_THROWS_EXCEPTION(platform::Error, item(menu, QStringLiteral("Přidat do slovníku"))->trigger());
        QCOMPARE(markedWords(shown.form), QString());  // accepted for this session all the same
        shown.editor().SetModified(false);
    }

    // Marks are drawn on the screen only: not in the saved file, the clipboard or a printed page.
    void marksStayOnTheScreen() {
        ShownMainform shown;
        shown.editor().SetSelText(QStringLiteral("Posílám smlovu."));
        QCOMPARE(markedWords(shown.form), QStringLiteral("smlovu"));
        QTRY_VERIFY(redPixelsOnScreen(shown.form) > 0);

        const QString path = shown.folder.file(QStringLiteral("dopis.rtf"));
        QVERIFY(shown.form.SaveDocument(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        QVERIFY(rtf.contains("smlovu"));
        QVERIFY(!rtf.contains("\\ul"));

        shown.editor().SelectAll();
        shown.editor().CopyToClipboard();
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QCOMPARE(copied->text(), QStringLiteral("Posílám smlovu."));
        for (const QString& format : copied->formats())
            QVERIFY2(!copied->data(format).contains("\\ul"), qPrintable(format));

        // A page as printing and the preview render it.
        QImage page(800, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            richedit::FORMATRANGE range;
            range.hdc = &painter;
            range.hdcTarget = &page;
            range.rc = {0, 0, 800 * 15, 300 * 15};
            range.rcPage = range.rc;
            range.chrg = {0, -1};
            shown.form.editor->EngineWindow()->formatRange(&range, true);
            shown.form.editor->EngineWindow()->formatRange(nullptr, false);
        }
        QVERIFY(page.pixelColor(0, 0) == Qt::white);
        QVERIFY(page.convertToFormat(QImage::Format_Grayscale8) != QImage(800, 300, QImage::Format_Grayscale8));
        QCOMPARE(redPixels(page), 0);
        shown.editor().SetModified(false);
    }

    // The setting on the view tab: on by default, off clears the marks at once and is stored.
    void theViewTabSwitchesCheckingAndTheSettingIsStored() {
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        {
            TMainform form;
            form.FormCreate({});
            form.show();
            QVERIFY(form.SpellCheckingOn);
            form.editor->SetSelText(QStringLiteral("Posílám smlovu."));
            QTRY_VERIFY(redPixelsOnScreen(form) > 0);
            bool seen = false;
            inSettings(form, [&](Tnastaveni& d) {
                seen = true;
                QVERIFY(d.pravopis->isEnabled());
                QVERIFY(d.pravopis->isChecked());
                QCOMPARE(d.pravopis->text(), QStringLiteral("Kontrolovat pravopis"));
                d.pravopis->setChecked(false);
                d.f2ok->click();
            });
            QVERIFY(seen);
            QVERIFY(!form.SpellCheckingOn);
            QCOMPARE(markedWords(form), QString());
            QTRY_COMPARE(redPixelsOnScreen(form), 0);
            QCOMPARE(contextMenuAt(form, 10)->actions().first()->text(), QStringLiteral("Kopírovat"));
            form.editor->SetModified(false);
            QVERIFY(form.close());
        }
        QFile config(folder.file(QStringLiteral("config/VUR.cfg")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QByteArray text = config.readAll();
        QVERIFY(text.contains("[nastaveni zobrazeni]"));
        QVERIFY(text.contains("pravopis=0"));
        TMainform again;
        again.FormCreate({});
        QVERIFY(!again.SpellCheckingOn);
        again.SetSpellChecking(true);
        again.editor->SetSelText(QStringLiteral("Posílám smlovu."));
        QCOMPARE(markedWords(again), QStringLiteral("smlovu"));
        again.editor->SetModified(false);
    }

    void withoutACzechDictionaryTheSettingIsDisabled() {
        ShownMainform shown;
        QTemporaryDir none;
        shown.form.UseSpellChecker(std::make_unique<spelling::HunspellChecker>(QStringList{none.path()}));
        shown.editor().SetSelText(QStringLiteral("Posílám smlovu."));
        QCOMPARE(markedWords(shown.form), QString());
        bool seen = false;
        inSettings(shown.form, [&](Tnastaveni& d) {
            seen = true;
            QVERIFY(!d.pravopis->isEnabled());
            QVERIFY(!d.pravopis->isChecked());
            QCOMPARE(d.pravopis->toolTip(), QStringLiteral("Slovník pro češtinu není nainstalován."));
            d.f2ok->click();
        });
        QVERIFY(seen);
        QVERIFY(shown.form.SpellCheckingOn);  // the user's choice stays for when a dictionary comes
        shown.editor().SetModified(false);
    }

    void marksFollowEveryEngineWindow() {
        // Word wrap builds a new engine window; checking goes on in it.
        ShownMainform shown;
        shown.editor().SetSelText(QStringLiteral("Posílám smlovu."));
        shown.editor().SetWordWrap(false);
        QCOMPARE(markedWords(shown.form), QStringLiteral("smlovu"));
        shown.editor().SetModified(false);
    }
};

QX_REGISTER_TEST(SpellCheckingTest)
#include "tst_spellchecking.moc"
