// The shortcut library's desktop entry for program folders with awkward names: it must validate and
// name the very executable and an icon that exists; and the build puts that icon beside the program.
#include "app/ed.h"

#include "platform/library.h"
#include "plugins/include/quillex_plugin.h"
#include "tests/support/programfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A key's value as a desktop reads it: string escapes undone.
QString unescapeString(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end is kept as it is.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        // After a backslash, s, n, t and r become blank, newline, tab and CR; any other character
        // stands for itself, so a doubled backslash gives one. Example: "a\sb" gives "a b".
        out += c == QLatin1Char('s') ? QLatin1Char(' ') : c == QLatin1Char('n') ? QLatin1Char('\n')
             : c == QLatin1Char('t') ? QLatin1Char('\t') : c == QLatin1Char('r') ? QLatin1Char('\r') : c;
    }
    return out;
}

// The Exec line split into arguments as a desktop does: quotes, their escapes and "%%".
QStringList execArguments(const QString& exec) {
    // Blanks outside quotes split arguments. Inside quotes a backslash takes the next character
    // literally. "%%" becomes "%" only after splitting. Example: "/opt/100%% x" %f gives two
    // arguments, "/opt/100% x" and "%f".
    QStringList args;
    QString current;
    // any marks that an argument has begun, so "" yields an empty argument while runs of blanks
    // yield none.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) current += exec[++i];
            else if (c == QLatin1Char('"')) quoted = false;
            else current += c;
        } else if (c == QLatin1Char('"')) {
            quoted = any = true;
        } else if (c == QLatin1Char(' ')) {
            if (any) args << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) args << current;
    for (QString& a : args) a.replace(QLatin1String("%%"), QLatin1String("%"));
    return args;
}

// Returns the first line starting with "key=", or an empty string when no such line exists.
QString keyValue(const QString& entry, const QString& key) {
    for (const QString& line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
    return {};
}

}  // namespace

class ShortcutEntryTest : public QObject {
    Q_OBJECT

private slots:
    // Each row puts characters a desktop entry must quote or escape into the program's folder:
    // blanks, percent signs, quotes and shell marks, backslashes, non-ASCII letters and a blank at
    // the start of a component.
    void entryValidatesForAnyProgramPath_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/opt/quillex";
        QTest::newRow("blanks") << "/home/jan/Moje programy/Quillex 2";
        QTest::newRow("percent") << "/opt/100% editor/%f";
        QTest::newRow("quotes and shell marks") << "/tmp/\"a\" $HOME `id` 'b'";
        QTest::newRow("backslash") << "/tmp/back\\slash\\";
        QTest::newRow("Czech") << "/home/jiří/Plocha/Přílohy";
        QTest::newRow("leading blank") << "/srv/ start";
    }
    void entryValidatesForAnyProgramPath() {
        QFETCH(QString, folder);
        const QString executable = folder + QStringLiteral("/quillex");
        QTemporaryDir home;
        // The entry is written under XDG_DATA_HOME, so it is pointed at a temporary folder. If the
        // variable was empty or unset before, it is left unset afterwards.
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        const auto library = platform::Library::load(QStringLiteral(QX_BUILD_DIR "/bin/quilcsc.dll"));
        QVERIFY(library);
        auto create = reinterpret_cast<QxCreateShortcutEntry>(library->entry("CreateShortcut"));
        QVERIFY(create);
        // The path goes through QFile::encodeName, the local file-name encoding the library
        // receives.
        create(QFile::encodeName(executable).constData(), 3, 0);
        if (oldData.isEmpty()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", oldData);

        const QString path = home.path() + QStringLiteral("/applications/quillex.desktop");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(file.readAll());
        // The value is unescaped first and then split, as a desktop reads it. The result must be
        // exactly the executable and the file placeholder, whatever characters the folder holds.
        QCOMPARE(execArguments(unescapeString(keyValue(entry, QStringLiteral("Exec")))),
                 (QStringList{executable, QStringLiteral("%f")}));
        QCOMPARE(unescapeString(keyValue(entry, QStringLiteral("Icon"))), folder + QStringLiteral("/quillex.png"));

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // Without the validator the entry's contents were still checked above; only the validation
        // is skipped.
        if (validator.isEmpty()) QSKIP("desktop-file-validate is not installed");
        QProcess run;
        run.start(validator, {path});
        QVERIFY(run.waitForFinished(20000));
        // On failure, the validator's report becomes the failure message.
        QVERIFY2(run.exitCode() == 0, run.readAllStandardOutput().constData());
    }

    // The icon the entry names exists beside the built program, and the main window shows it.
    void theProgramsIconIsBesideTheExecutableAndOnTheWindow() {
        // The icon must lie at the top of the build folder and be at least 48 pixels wide.
        const QImage icon(QStringLiteral(QX_BUILD_DIR "/quillex.png"));
        QVERIFY(!icon.isNull());
        QVERIFY(icon.width() >= 48);
        qxtest::ProgramFolder folder;
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        // The window icon must offer both the smallest and the largest sizes checked here.
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(form.windowIcon().availableSizes().contains(QSize(16, 16)));
        QVERIFY(form.windowIcon().availableSizes().contains(QSize(256, 256)));
    }
};

QX_REGISTER_TEST(ShortcutEntryTest)
#include "tst_shortcutentry.moc"
