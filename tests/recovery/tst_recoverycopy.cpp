// The recovery copy's bytes and the folder that holds the copies: whole copies read back, damaged
// ones are refused, a crash in the middle of a write leaves the previous copy, a live program's copy
// is never offered.
#include "recovery/recoverycopy.h"
#include "recovery/recoverystore.h"
#include "tests/recovery/recoverychild.h"
#include "tests/support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class RecoveryCopyTest : public QObject {
    Q_OBJECT

    static TQxRecoveryCopy sample() {
        TQxRecoveryCopy copy;
        copy.processId = 4321;
        copy.documentPath = QStringLiteral("/home/jana/Dopisy/dopis\nnový.rtf");
        copy.format = TQxDocumentFormat::PlainText(platform::TextEncoding::Windows1250, TLineBreakStyle::CrLf);
        copy.caret = 17;
        copy.time = QDateTime(QDate(2026, 12, 13), QTime(14, 32, 5, 120));
        copy.content = QStringLiteral("Příliš žluťoučký kůň\r\n\r\núpěl").toUtf8();
        return copy;
    }

private slots:
    void readsBackWhatItWrote() {
        const TQxRecoveryCopy copy = sample();
        const std::optional<TQxRecoveryCopy> back = DecodeRecoveryCopy(EncodeRecoveryCopy(copy));
        QVERIFY(back);
        QCOMPARE(back->processId, copy.processId);
        QCOMPARE(back->documentPath, copy.documentPath);
        QVERIFY(back->format == copy.format);
        QCOMPARE(back->caret, copy.caret);
        QCOMPARE(back->time, copy.time);
        QCOMPARE(back->content, copy.content);

        TQxRecoveryCopy unnamed = copy;
        unnamed.documentPath.clear();
        unnamed.format = TQxDocumentFormat::RichText();
        unnamed.content = "{\\rtf1 a\n\nb}";  // a blank line in the content is no header end
        const std::optional<TQxRecoveryCopy> unnamedBack = DecodeRecoveryCopy(EncodeRecoveryCopy(unnamed));
        QVERIFY(unnamedBack);
        QVERIFY(unnamedBack->documentPath.isEmpty());
        QVERIFY(!unnamedBack->format.IsPlain());
        QCOMPARE(unnamedBack->content, unnamed.content);
    }

    void refusesDamagedCopies_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = EncodeRecoveryCopy(sample());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in the header") << whole.left(40);
        QTest::newRow("cut in the content") << whole.left(whole.size() - 3);
        QByteArray flipped = whole;
        flipped[flipped.size() - 1] = 'X';
        QTest::newRow("a changed byte") << flipped;
        QTest::newRow("longer than written") << whole + "more";
        QByteArray format = whole;
        format.replace("format: plain windows-1250 crlf", "format: plain koi8 crlf");
        QTest::newRow("unknown format") << format;
        QTest::newRow("another file") << QByteArray("{\\rtf1\\ansi Ahoj}");
    }
    void refusesDamagedCopies() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!DecodeRecoveryCopy(bytes));
    }
};

class RecoveryStoreTest : public QObject {
    Q_OBJECT

    static QStringList files(const QString& folder, const QString& pattern) {
        return QDir(folder).entryList({pattern}, QDir::Files);
    }

private slots:
    void followsTheStateFolder() {
        const QByteArray previous = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", "/tmp/stav");
        QCOMPARE(TQxRecoveryStore::DefaultFolder(), QStringLiteral("/tmp/stav/quillex/recovery"));
        qputenv("XDG_STATE_HOME", "relativni");  // not absolute: ignored
        QCOMPARE(TQxRecoveryStore::DefaultFolder(), QDir::homePath() + QStringLiteral("/.local/state/quillex/recovery"));
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(TQxRecoveryStore::DefaultFolder(), QDir::homePath() + QStringLiteral("/.local/state/quillex/recovery"));
        qputenv("XDG_STATE_HOME", previous);
    }

    // Two programs at once: neither is offered the other's copy while both run.
    void aLiveCopyIsNotOffered() {
        QTemporaryDir dir;
        TQxRecoveryStore first(dir.path());
        QVERIFY(first.Write("první", first.Generation()));
        TQxRecoveryStore second(dir.path());
        QVERIFY(second.Write("druhý", second.Generation()));
        QVERIFY(second.TakeLeftCopies().empty());
        QVERIFY(first.TakeLeftCopies().empty());
        QCOMPARE(files(dir.path(), QStringLiteral("*.copy")).size(), 2);
    }

    // A removal while a copy is on its way wins: the copy is not written after the work was saved.
    void aRemovedCopyIsNotWrittenAgain() {
        QTemporaryDir dir;
        TQxRecoveryStore store(dir.path());
        const quint64 before = store.Generation();
        QVERIFY(store.Write("a", before));
        store.Remove();
        QVERIFY(!QFile::exists(store.CopyFile()));
        QVERIFY(!store.Write("b", before));
        QVERIFY(!QFile::exists(store.CopyFile()));
        QVERIFY(files(dir.path(), QStringLiteral("*.tmp")).isEmpty());
    }

    // A program killed in the middle of writing its copy leaves the copy before it, whole.
    void aCrashWhileWritingKeepsThePreviousCopy() {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/recovery");
        RecoveryChild child(QStringLiteral("store"), {{"QX_RECOVERY_FOLDER", folder}});
        QVERIFY2(child.start(), qPrintable(child.output()));
        // The child wrote a first copy and now writes large ones: killed while one is being written.
        QTRY_VERIFY_WITH_TIMEOUT(child.writingIn(folder), 20000);
        child.kill();

        TQxRecoveryStore next(folder);
        std::vector<TQxLeftCopy> left = next.TakeLeftCopies();
        QCOMPARE(left.size(), size_t(1));
        const std::optional<TQxRecoveryCopy> copy = DecodeRecoveryCopy(left[0].Read());
        QVERIFY(copy);
        QCOMPARE(copy->content, QByteArray("první verze"));
        QVERIFY(files(folder, QStringLiteral("*.tmp")).isEmpty());  // the interrupted write is cleared away

        // Decided: No takes it away for good.
        left[0].Discard();
        QVERIFY(next.TakeLeftCopies().empty());
        QVERIFY(files(folder, QStringLiteral("*")).isEmpty());
    }
};

QX_REGISTER_TEST(RecoveryCopyTest)
QX_REGISTER_TEST(RecoveryStoreTest)
#include "tst_recoverycopy.moc"
