// Where the program keeps its files: beside the executable in a writable folder, in the user's XDG
// folders when installed; the program folder is the link target's folder.
#include "platform/programpaths.h"
#include "tests/support/testregistry.h"
#include "tests/support/userfolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ProgramPathsTest : public QObject {
    Q_OBJECT

private slots:
    void portableKeepsEverythingBesideTheExecutable() {
        qxtest::UserFolders user;
        qxtest::ProgramFolder folder;
        QVERIFY(!platform::installedMode());
        QCOMPARE(platform::configDir(), platform::executableDir() + QStringLiteral("config/"));
        QCOMPARE(platform::errorLogDir(), platform::executableDir());
        platform::makeConfigDir();
        QVERIFY(QFileInfo(folder.file(QStringLiteral("config"))).isDir());
        QVERIFY(!QFileInfo::exists(user.config() + QStringLiteral("quillex")));
    }

    // XDG base directories count only when absolute; otherwise the defaults under HOME.
    void installedUsesTheXdgFolders_data() {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QString>("config");  // relative to HOME
        QTest::addColumn<QString>("state");
        QTest::newRow("set") << QByteArray("@/c/") << QByteArray("@/s") << "c/quillex/" << "s/quillex/";
        QTest::newRow("unset") << QByteArray() << QByteArray() << ".config/quillex/" << ".local/state/quillex/";
        QTest::newRow("empty") << QByteArray("") << QByteArray("") << ".config/quillex/" << ".local/state/quillex/";
        QTest::newRow("relative") << QByteArray("c") << QByteArray("./s") << ".config/quillex/" << ".local/state/quillex/";
    }
    void installedUsesTheXdgFolders() {
        QFETCH(QByteArray, configHome);
        QFETCH(QByteArray, stateHome);
        QFETCH(QString, config);
        QFETCH(QString, state);
        qxtest::UserFolders user;
        const QByteArray home = QFile::encodeName(QDir::cleanPath(user.home()));
        auto set = [&](const char* name, QByteArray value) {
            if (value.isNull()) qunsetenv(name);
            else qputenv(name, value.replace('@', home));
        };
        set("XDG_CONFIG_HOME", configHome);
        set("XDG_STATE_HOME", stateHome);
        qxtest::InstalledProgramFolder folder(qxtest::InstalledBy::Marker);
        QVERIFY(platform::installedMode());
        QCOMPARE(platform::configDir(), user.home() + config);
        QCOMPARE(platform::errorLogDir(), user.home() + state);
        platform::makeConfigDir();  // the whole path, on an account that has none of it yet
        QVERIFY(QFileInfo(user.home() + config).isDir());
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("config"))));
    }

    void readOnlyFolderIsInstalled() {
        qxtest::UserFolders user;
        qxtest::InstalledProgramFolder folder(qxtest::InstalledBy::ReadOnlyFolder);
        if (!folder.applies()) QSKIP("root writes every folder; the *_unprivileged test runs this as an ordinary user");
        QVERIFY(platform::installedMode());
        QCOMPARE(platform::configDir(), user.config() + QStringLiteral("quillex/"));
    }

    // Started through a link (as bin/quillex is), the program folder is where the link points.
    void linksAreResolved() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("lib/quillex")));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("lib/quillex")), dir.filePath(QStringLiteral("link"))));
        platform::setExecutableDirForTesting(dir.filePath(QStringLiteral("link")));
        QCOMPARE(platform::executableDir(), QFileInfo(dir.filePath(QStringLiteral("lib/quillex"))).canonicalFilePath() + QLatin1Char('/'));
        platform::setExecutableDirForTesting(QString());
    }

    // The mode is decided once: a marker appearing later does not move the settings mid-run.
    void modeIsDecidedOnce() {
        qxtest::ProgramFolder folder;
        QVERIFY(!platform::installedMode());
        QFile marker(folder.file(platform::installedMarker()));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QVERIFY(!platform::installedMode());
        QCOMPARE(platform::configDir(), folder.file(QStringLiteral("config/")));
    }
};

QX_REGISTER_TEST(ProgramPathsTest)
#include "tst_programpaths.moc"
