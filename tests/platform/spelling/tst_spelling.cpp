// The spelling service on its own: which words are checked, the answers and corrections of the
// installed Czech and English dictionaries (corrections computed off the caller's thread), a
// dictionary in an 8-bit encoding, the user's word list.
#include "platform/spelling/hunspellchecker.h"
#include "platform/spelling/personalwordlist.h"
#include "platform/spelling/wordscanner.h"
#include "tests/support/testregistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

namespace {

constexpr int kEnglish = 1033;
constexpr int kLoadTimeout = 60000;  // a dictionary loads in seconds on a busy machine

QString checkedWords(const QString& text) {
    QStringList words;
    for (const spelling::ScannedWord& w : spelling::scanWords(text))
        if (w.checked) words << text.mid(w.start, w.length);
    return words.join(QLatin1Char('|'));
}

// The corrections the checker hands over, once they come.
QStringList suggestionsOf(spelling::Checker& checker, const QString& word, int lcid) {
    std::optional<QStringList> got;
    QObject context;
    checker.requestSuggestions(word, lcid, 5, &context, [&](const QStringList& s) { got = s; });
    if (!QTest::qWaitFor([&] { return got.has_value(); }, kLoadTimeout)) return {QStringLiteral("(none came)")};
    return *got;
}

// A folder holding links to some of the installed dictionaries.
void linkDictionaries(const QTemporaryDir& dir, const QStringList& locales) {
    for (const QString& locale : locales)
        for (const char* ext : {".aff", ".dic"})
            QFile::link(QStringLiteral("/usr/share/hunspell/") + locale + QLatin1String(ext), dir.filePath(locale + QLatin1String(ext)));
}

}  // namespace

class SpellingServiceTest : public QObject {
    Q_OBJECT
private slots:
    void wordsWorthChecking_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("checked");
        QTest::newRow("czech sentence") << QStringLiteral("Dobrý den, posílám vám smlovu.")
                                        << QStringLiteral("Dobrý|den|posílám|vám|smlovu");
        QTest::newRow("single letters") << QStringLiteral("a v k s") << QString();
        QTest::newRow("abbreviations") << QStringLiteral("DPH v ČR platí") << QStringLiteral("platí");
        QTest::newRow("digits") << QStringLiteral("papír A4 a 3D tisk 2x") << QStringLiteral("papír|tisk");
        QTest::newRow("addresses") << QStringLiteral("viz www.seznam.cz nebo http://x.cz/cesta a ftp://abc")
                                   << QStringLiteral("viz|nebo");
        QTest::newRow("e-mail") << QStringLiteral("pište na jan.novak@firma.cz hned") << QStringLiteral("pište|na|hned");
        QTest::newRow("apostrophes") << QStringLiteral("don't 'quote' rock’n’roll") << QStringLiteral("don't|quote|rock’n’roll");
        QTest::newRow("hyphen splits") << QStringLiteral("česko-slovenský") << QStringLiteral("česko|slovenský");
        QTest::newRow("path") << QStringLiteral("soubor C:\\Dokumenty\\smlouva.rtf") << QStringLiteral("soubor");
    }
    void wordsWorthChecking() {
        QFETCH(QString, text);
        QFETCH(QString, checked);
        QCOMPARE(checkedWords(text), checked);
    }

    void czechDictionaryAnswersAndSuggests() {
        spelling::HunspellChecker checker;
        QVERIFY2(checker.hasLanguage(spelling::kCzech), "hunspell-cs is not installed");
        // Loading takes seconds, on another thread; until then nothing is wrong.
        QVERIFY(checker.isCorrect(QStringLiteral("smlovu"), spelling::kCzech) || checker.ready(spelling::kCzech));
        QTRY_VERIFY_WITH_TIMEOUT(checker.ready(spelling::kCzech), kLoadTimeout);
        QVERIFY(checker.isCorrect(QStringLiteral("smlouvu"), spelling::kCzech));
        QVERIFY(checker.isCorrect(QStringLiteral("Dobrý"), spelling::kCzech));
        QVERIFY(checker.isCorrect(QStringLiteral("posílám"), spelling::kCzech));
        QVERIFY(!checker.isCorrect(QStringLiteral("smlovu"), spelling::kCzech));
        QVERIFY(!checker.isCorrect(QStringLiteral("posilam"), spelling::kCzech));  // without diacritics
        const QStringList suggestions = suggestionsOf(checker, QStringLiteral("smlovu"), spelling::kCzech);
        QVERIFY(suggestions.size() <= 5);
        QVERIFY2(suggestions.contains(QStringLiteral("smlouvu")), qPrintable(suggestions.join(u',')));
        QVERIFY(suggestionsOf(checker, QStringLiteral("posilam"), spelling::kCzech).contains(QStringLiteral("posílám")));
    }

    // Corrections are computed off the calling thread and handed back on it; once known they come
    // at once; nobody gone meanwhile is called.
    void suggestionsComeLaterOnTheCallersThread() {
        spelling::HunspellChecker checker;
        QVERIFY2(checker.hasLanguage(spelling::kCzech), "hunspell-cs is not installed");
        const QString word = QStringLiteral("příležitot");  // asked for by no other test
        QStringList got;
        bool called = false;
        QThread* calledOn = nullptr;
        QObject context;
        checker.requestSuggestions(word, spelling::kCzech, 3, &context, [&](const QStringList& s) {
            called = true;
            calledOn = QThread::currentThread();
            got = s;
        });
        QVERIFY(!called);  // not known yet: it is being computed
        auto* gone = new QObject;
        bool goneCalled = false;
        checker.requestSuggestions(word, spelling::kCzech, 3, gone, [&](const QStringList&) { goneCalled = true; });
        delete gone;
        QTRY_VERIFY_WITH_TIMEOUT(called, kLoadTimeout);
        QCOMPARE(calledOn, QCoreApplication::instance()->thread());
        QVERIFY2(!got.isEmpty() && got.size() <= 3, qPrintable(got.join(u',')));
        QVERIFY2(got.contains(QStringLiteral("příležitost")), qPrintable(got.join(u',')));
        QCoreApplication::processEvents();
        QVERIFY(!goneCalled);

        // Known now: handed over before the request returns, cut to the number asked for.
        QStringList again;
        checker.requestSuggestions(word, spelling::kCzech, 1, &context, [&](const QStringList& s) { again = s; });
        QCOMPARE(again, got.mid(0, 1));
        // Asked ahead of time, without anybody waiting: ready when asked for later.
        const QString ahead = QStringLiteral("přesvjedčivý");
        checker.requestSuggestions(ahead, spelling::kCzech, 5, nullptr, {});
        QVERIFY(suggestionsOf(checker, ahead, spelling::kCzech).contains(QStringLiteral("přesvědčivý")));
    }

    // Words asked for ahead of time come after newer ones and the oldest are dropped; a word
    // somebody waits for never is, however many come after it.
    void aWaitedWordIsAnsweredBehindManyAskedAhead() {
        spelling::HunspellChecker checker;
        QVERIFY2(checker.hasLanguage(spelling::kCzech), "hunspell-cs is not installed");
        QObject context;
        std::optional<QStringList> got;
        checker.requestSuggestions(QStringLiteral("kočkka"), spelling::kCzech, 5, &context, [&](const QStringList& s) { got = s; });
        for (int i = 0; i < 40; ++i)
            checker.requestSuggestions(QStringLiteral("zq") + QChar(u'a' + i % 26) + QChar(u'a' + i / 26), spelling::kCzech, 5, nullptr, {});
        QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), kLoadTimeout);
        QVERIFY2(got->contains(QStringLiteral("kočka")), qPrintable(got->join(u',')));
    }

    void aLanguageWithoutDictionaryMarksNothing() {
        QTemporaryDir onlyCzech;
        linkDictionaries(onlyCzech, {QStringLiteral("cs_CZ")});
        spelling::HunspellChecker checker({onlyCzech.path()});
        QVERIFY(checker.hasLanguage(spelling::kCzech));
        QVERIFY(!checker.hasLanguage(kEnglish));
        QVERIFY(checker.isCorrect(QStringLiteral("hause"), kEnglish));
        QVERIFY(suggestionsOf(checker, QStringLiteral("hause"), kEnglish).isEmpty());
        QVERIFY(checker.isCorrect(QStringLiteral("word"), 4242));  // a language nobody knows

        QVERIFY(checker.ready(kEnglish));
        spelling::HunspellChecker both;
        QVERIFY2(both.hasLanguage(kEnglish), "hunspell-en-us is not installed");
        QTRY_VERIFY_WITH_TIMEOUT(both.ready(kEnglish) && both.ready(2057), kLoadTimeout);
        QVERIFY(!both.isCorrect(QStringLiteral("hause"), kEnglish));
        QVERIFY(both.isCorrect(QStringLiteral("house"), kEnglish));
        // British text with only the American dictionary: the same language's dictionary serves.
        QVERIFY(!both.isCorrect(QStringLiteral("hause"), 2057));
    }

    void anEightBitDictionaryIsConvertedAtTheBoundary() {
        // Older Czech dictionaries are in ISO 8859-2; the words come and go as Unicode.
        QTemporaryDir dir;
        QFile aff(dir.filePath(QStringLiteral("cs_CZ.aff")));
        QVERIFY(aff.open(QIODevice::WriteOnly));
        aff.write("SET ISO8859-2\nTRY \xBB\xBElu\xE8k\xFD\n");
        aff.close();
        QFile dic(dir.filePath(QStringLiteral("cs_CZ.dic")));
        QVERIFY(dic.open(QIODevice::WriteOnly));
        dic.write("2\n\xBElu\xBBou\xE8k\xFD\nk\xF9\xF2\n");  // "žluťoučký" and "kůň" in ISO 8859-2
        dic.close();
        spelling::HunspellChecker checker({dir.path()});
        QTRY_VERIFY_WITH_TIMEOUT(checker.ready(spelling::kCzech), kLoadTimeout);
        QVERIFY(checker.isCorrect(QStringLiteral("žluťoučký"), spelling::kCzech));
        QVERIFY(checker.isCorrect(QStringLiteral("kůň"), spelling::kCzech));
        QVERIFY(!checker.isCorrect(QStringLiteral("žlutoučký"), spelling::kCzech));
        QCOMPARE(suggestionsOf(checker, QStringLiteral("žlutoučký"), spelling::kCzech).value(0), QStringLiteral("žluťoučký"));
        // A word the dictionary's encoding cannot hold is in no dictionary of it: not marked.
        QVERIFY(checker.isCorrect(QStringLiteral("слово"), spelling::kCzech));
    }

    void acceptedWordsAreCorrectInEveryForm() {
        spelling::HunspellChecker checker;
        QTRY_VERIFY_WITH_TIMEOUT(checker.ready(spelling::kCzech), kLoadTimeout);
        QVERIFY(!checker.isCorrect(QStringLiteral("smlovu"), spelling::kCzech));  // answer remembered
        checker.accept(QStringLiteral("smlovu"));
        QVERIFY(checker.isCorrect(QStringLiteral("smlovu"), spelling::kCzech));
        QVERIFY(checker.isCorrect(QStringLiteral("Smlovu"), spelling::kCzech));
        QVERIFY(checker.isCorrect(QStringLiteral("smlovu"), kEnglish));
        QVERIFY(!checker.isCorrect(QStringLiteral("smlovy"), spelling::kCzech));
    }

    void personalWordListIsUtf8OneWordALine() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("config/slovnik.txt"));  // the folder does not exist yet
        spelling::PersonalWordList list(path);
        QVERIFY(list.load().isEmpty());
        QVERIFY(list.add(QStringLiteral("Quillexem")));
        QVERIFY(list.add(QStringLiteral("  žluťák\n")));
        QVERIFY(list.add(QStringLiteral("Quillexem")));  // once only
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QStringLiteral("Quillexem\nžluťák\n").toUtf8());
        QCOMPARE(spelling::PersonalWordList(path).load(), (QStringList{QStringLiteral("Quillexem"), QStringLiteral("žluťák")}));
        QVERIFY(!list.add(QStringLiteral("   ")));

        // A list another program wrote with a byte-order mark and CR LF.
        QFile other(dir.filePath(QStringLiteral("other.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("\xEF\xBB\xBFprvn\xC3\xAD\r\ndruh\xC3\xBD\r\n\r\n");
        other.close();
        QCOMPARE(spelling::PersonalWordList(other.fileName()).load(), (QStringList{QStringLiteral("první"), QStringLiteral("druhý")}));
    }

    void anUnwritableWordListReportsFailure() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("config")));  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        spelling::PersonalWordList list(dir.filePath(QStringLiteral("config/slovnik.txt")));
        QVERIFY(!list.add(QStringLiteral("slovo")));
    }
};

QX_REGISTER_TEST(SpellingServiceTest)
#include "tst_spelling.moc"
