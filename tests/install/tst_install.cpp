// `cmake --install` into a temporary DESTDIR: the tree a package is made of, the desktop files
// checked by their validators, the .qlx type as the desktop sees it, the installed program starting
// through its link in installed mode, and the package's control fields.
#include "platform/library.h"
#include "plugins/include/quillex_plugin.h"
#include "tests/support/testregistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the installed result of the build by running `cmake --install` once, in initTestCase,
// into the temporary DESTDIR held in destdir_. Every later slot reads that tree through
// installed(), so initTestCase must succeed first. External tools are found with tool() and run
// through run(), which returns their exit code and merged output. shortcutIcon loads a plugin
// library into this process and calls its CreateShortcut entry. debianPackage packs the same
// installed tree with cpack instead of reinstalling the build.
const QString kBuild = QStringLiteral(QX_BUILD_DIR);

// An exitCode of -1 stands for a timeout, a program that never started, or a crash, so no check
// for 0 passes in those cases.
struct Run {
    int exitCode = -1;
    QString output;
};

// Stdout and stderr are merged so that output carries the tool's diagnostics for QVERIFY2
// messages; the default timeout is 120000 ms, two minutes.
Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 120000) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not start, for example when tool()
    // returned an empty path; the kill and the second wait reap a hung process before the message
    // replaces its output.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("timed out: ") + program};
    }
    // An abnormal exit reports -1 instead of QProcess's leftover exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromLocal8Bit(process.readAll())};
}

// Returns an empty path after a warning when the tool is not on PATH; run() then fails to start it
// and the calling check fails with that warning in the log.
QString tool(const char* name) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty()) qWarning("%s is missing: scripts/install-deps.sh installs it", name);
    return path;
}

// A missing or unreadable file reads as empty, so the `contains` checks that follow fail instead
// of erroring.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The value of a desktop entry's MimeType= line.
QByteArray mimeTypes(const QByteArray& entry) {
    // The leading newline keeps the match at a line start, so a key such as `X-MimeType=` is never
    // taken; 10 is the length of "\nMimeType=". Example: "...\nMimeType=text/rtf;\nIcon=q" gives
    // "text/rtf;", whose trailing ';' leaves an empty last item after split(';'). A MimeType= on
    // the very first line is not found.
    const qsizetype at = entry.indexOf("\nMimeType=");
    return at < 0 ? QByteArray() : entry.mid(at + 10).split('\n').first();
}

}  // namespace

class InstallTest : public QObject {
    Q_OBJECT

    QTemporaryDir destdir_;
    QString prefix_;  // the DESTDIR's /usr/

    // prefix_ ends in '/', so relative paths are given without a leading slash: "bin/quillex"
    // becomes "<destdir>/usr/bin/quillex".
    QString installed(const QString& relative) const { return prefix_ + relative; }

private slots:
    // A failing QVERIFY here stops the whole test case, so no slot ever checks a partial tree.
    void initTestCase() {
        prefix_ = destdir_.path() + QStringLiteral("/usr/");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), destdir_.path());
        // With --prefix /usr and DESTDIR set, files land under <destdir>/usr; --strip makes this
        // the tree a package would hold.
        const Run install = run(QStringLiteral(QX_CMAKE_COMMAND), {QStringLiteral("--install"), kBuild, QStringLiteral("--prefix"), QStringLiteral("/usr"), QStringLiteral("--strip")}, env);
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void programFolder_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("executable");
        // Only the program row is checked for the executable bit; the libraries only need to be
        // non-empty files.
        QTest::newRow("program") << "lib/quillex/quillex" << true;
        for (const char* library : {"quilauth", "quilinf", "quilhtmls", "quilcsc"})
            QTest::newRow(library) << QStringLiteral("lib/quillex/bin/%1.dll").arg(QLatin1String(library)) << false;
    }
    void programFolder() {
        QFETCH(QString, path);
        QFETCH(bool, executable);
        const QFileInfo info(installed(path));
        QVERIFY2(info.isFile() && info.size() > 0, qPrintable(path));
        if (executable) QVERIFY(info.isExecutable());
    }

    // The command is a relative link, so it holds in the package and under any prefix.
    void commandLinksToTheProgram() {
        const QFileInfo link(installed(QStringLiteral("bin/quillex")));
        QVERIFY(link.isSymLink());
        QCOMPARE(run(QStringLiteral("readlink"), {link.filePath()}).output.trimmed(), QStringLiteral("../lib/quillex/quillex"));
    }

    void clipartAndMarker() {
        const QStringList source = QDir(QStringLiteral(QX_SOURCE_DIR "/app/clipart")).entryList(QDir::Files);
        QVERIFY(!source.isEmpty());
        // entryList sorts by name, so the installed folder must hold exactly the source's files,
        // an extra or missing file fails; the marker file beside the program is checked
        // separately.
        QCOMPARE(QDir(installed(QStringLiteral("lib/quillex/clipart"))).entryList(QDir::Files), source);
        QVERIFY(QFileInfo(installed(QStringLiteral("lib/quillex/installed"))).isFile());
    }

    void icons_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void icons() {
        QFETCH(int, size);
        // An icon that fails to load gives a null QImage whose size never equals the expected
        // square.
        const QImage icon(installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/quillex.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
    }
    void scalableIcon() {
        QVERIFY(readFile(installed(QStringLiteral("share/icons/hicolor/scalable/apps/quillex.svg"))).contains("<svg"));
    }

    void desktopEntryValidates() {
        const QString entry = installed(QStringLiteral("share/applications/quillex.desktop"));
        const Run check = run(tool("desktop-file-validate"), {entry});
        // Both a nonzero exit and any printed warning fail, since the validator's output must be
        // empty.
        QVERIFY2(check.exitCode == 0 && check.output.trimmed().isEmpty(), qPrintable(check.output));
        const QByteArray text = readFile(entry);
        // Each line is matched between newlines so the whole line must be exactly this; the Czech
        // keys only need to be present.
        for (const char* line : {"\nExec=quillex %f\n", "\nIcon=quillex\n", "\nCategories=Office;WordProcessor;\n",
                                 "\nName[cs]=", "\nGenericName[cs]=", "\nComment[cs]="})
            QVERIFY2(text.contains(line), line);
        for (const char* type : {"application/rtf", "application/x-quillex", "text/plain", "text/html"})
            QVERIFY2(mimeTypes(text).split(';').contains(type), type);
    }

    void metainfoValidates() {
        const QString metainfo = installed(QStringLiteral("share/metainfo/cz.quillex.Quillex.metainfo.xml"));
        QVERIFY(QFileInfo::exists(metainfo));
        const Run check = run(tool("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
        // Any '@' left in the installed file fails the check.
        QVERIFY2(!readFile(metainfo).contains('@'), "a placeholder was left unconfigured");
    }

    // With the installed MIME data and menu entry in the desktop's search path, a .qlx is the
    // Quillex type and opens with Quillex; an .rtf is still RTF.
    void desktopKnowsTheDocumentType() {
        QTemporaryDir home;
        // Both tools write their caches into the DESTDIR's share tree, which the queries below
        // then read.
        QVERIFY(run(tool("update-mime-database"), {installed(QStringLiteral("share/mime"))}).exitCode == 0);
        QVERIFY(run(tool("update-desktop-database"), {installed(QStringLiteral("share/applications"))}).exitCode == 0);
        const QString qlx = home.filePath(QStringLiteral("dopis.qlx"));
        const QString rtf = home.filePath(QStringLiteral("dopis.rtf"));
        for (const QString& path : {qlx, rtf}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Both files get identical RTF content, so the two answers can differ only through the
            // file extension.
            f.write("{\\rtf1\\ansi Dopis\\par}");
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        // The installed share comes before the system's, so its MIME data and menu entry are the
        // ones found.
        env.insert(QStringLiteral("XDG_DATA_DIRS"), installed(QStringLiteral("share")) + QStringLiteral(":/usr/share"));
        // Without these two variables xdg-mime finds no session desktop to detect.
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        env.remove(QStringLiteral("DESKTOP_SESSION"));
        const QString xdgMime = tool("xdg-mime");
        Run query = run(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), qlx}, env);
        QCOMPARE(query.output.trimmed(), QStringLiteral("application/x-quillex"));
        query = run(xdgMime, {QStringLiteral("query"), QStringLiteral("filetype"), rtf}, env);
        QCOMPARE(query.output.trimmed(), QStringLiteral("application/rtf"));
        query = run(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-quillex")}, env);
        QCOMPARE(query.output.trimmed(), QStringLiteral("quillex.desktop"));
    }

    // Started through bin/quillex, the program finds its folder behind the link, counts as installed
    // and logs the unreadable document it was given into the user's state folder, not beside itself.
    void installedProgramLogsIntoTheUserStateFolder() {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        // The offscreen platform lets the program start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(env);
        // The argument names a file that is never created in the temporary home, so opening it
        // fails and is logged.
        program.start(installed(QStringLiteral("bin/quillex")), {home.filePath(QStringLiteral("chybí.rtf"))});
        QVERIFY(program.waitForStarted());
        const QString log = home.filePath(QStringLiteral("state/quillex/error.log"));
        // The program then waits in its error message; it is ended once the line is there.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(log).contains("chybí.rtf"), 60000);
        program.kill();
        program.waitForFinished();
        // After the kill, nothing may have been written beside the installed program.
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("lib/quillex/error.log"))));
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("lib/quillex/config"))));
    }

    // The shortcut library names the theme icon for an installed program and the icon beside the
    // executable for a portable one. Its menu entry takes the installed entry's place (same name), so
    // it must open the same document types.
    void shortcutIcon_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("icon");
        // The installed row expects the bare theme name; the portable row expects a full path to
        // the build's PNG.
        QTest::newRow("installed") << installed(QStringLiteral("lib/quillex/bin/quilcsc.dll"))
                                   << installed(QStringLiteral("lib/quillex/quillex")) << QStringLiteral("quillex");
        QTest::newRow("portable") << kBuild + QStringLiteral("/bin/quilcsc.dll") << kBuild + QStringLiteral("/quillex")
                                  << kBuild + QStringLiteral("/quillex.png");
    }
    void shortcutIcon() {
        QFETCH(QString, library);
        QFETCH(QString, executable);
        QFETCH(QString, icon);
        QTemporaryDir data;
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // The library runs in this process, so XDG_DATA_HOME is set process-wide to catch the menu
        // entry it writes in a temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        {
            const auto loaded = platform::Library::load(library);
            QVERIFY(loaded);
            auto create = reinterpret_cast<QxCreateShortcutEntry>(loaded->entry("CreateShortcut"));
            QVERIFY(create);
            create(QFile::encodeName(executable).constData(), 3, 0);
        }
        // isNull tells an unset variable from one set to an empty value, so each state is restored
        // as it was.
        if (saved.isNull()) qunsetenv("XDG_DATA_HOME");
        else qputenv("XDG_DATA_HOME", saved);
        const QByteArray entry = readFile(data.filePath(QStringLiteral("applications/quillex.desktop")));
        // The Icon line is matched whole, so a longer name with the expected one as its prefix
        // does not pass.
        QVERIFY2(entry.contains("\nIcon=" + icon.toUtf8() + '\n'), entry.constData());
        QCOMPARE(mimeTypes(entry), mimeTypes(readFile(installed(QStringLiteral("share/applications/quillex.desktop")))));
    }

    // The package: CPack's settings of the build with dependencies found in the binaries, packing
    // the tree installed above (cpack itself would first bring the whole build up to date).
    // Only where the Debian tools are.
    void debianPackage() {
        const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
        // Both dpkg-deb and dpkg-shlibdeps are needed; without either the test is skipped, not
        // failed.
        if (dpkgDeb.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty())
            QSKIP("no Debian packaging tools here");
        QTemporaryDir out;
        const Run pack = run(QStringLiteral(QX_CPACK_COMMAND),
                             {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path(), QStringLiteral("--config"),
                              kBuild + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-D"), QStringLiteral("CPACK_INSTALL_CMAKE_PROJECTS="),
                              QStringLiteral("-D"), QStringLiteral("CPACK_INSTALLED_DIRECTORIES=%1;.").arg(destdir_.path())});
        QVERIFY2(pack.exitCode == 0, qPrintable(pack.output));
        const QStringList debs = QDir(out.path()).entryList({QStringLiteral("quillex_*.deb")});
        // Exactly one package must come out of the run.
        QCOMPARE(debs.size(), 1);
        const QString deb = out.filePath(debs.first());
        auto field = [&](const char* name) {
            // dpkg-deb --field prints only the named control field's value.
            return run(dpkgDeb, {QStringLiteral("--field"), deb, QString::fromLatin1(name)}).output.trimmed();
        };
        QCOMPARE(field("Package"), QStringLiteral("quillex"));
        QCOMPARE(field("Version"), QStringLiteral(QX_VERSION));
        QCOMPARE(field("Section"), QStringLiteral("editors"));
        QVERIFY(field("Maintainer").contains(QLatin1Char('@')));
        const QString arch = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).output.trimmed();
        QCOMPARE(field("Architecture"), arch);
        // The file name joins name, version and architecture, for example version 2.0 on amd64
        // gives quillex_2.0_amd64.deb.
        QCOMPARE(debs.first(), QStringLiteral("quillex_" QX_VERSION "_%1.deb").arg(arch));
        const QString depends = field("Depends");
        for (const char* package : {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6",
                                    "libqt6webenginewidgets6", "libjpeg62-turbo", "libpng16-16"})
            QVERIFY2(depends.contains(QRegularExpression(QStringLiteral("(^|, )%1( |,|$)").arg(QLatin1String(package)))),
                     qPrintable(QLatin1String(package) + QStringLiteral(" not in: ") + depends));
        const QString contents = run(dpkgDeb, {QStringLiteral("--contents"), deb}).output;
        // The contents listing shows a symlink as "path -> target", so this checks that the
        // relative link survived packing.
        QVERIFY(contents.contains(QStringLiteral("./usr/bin/quillex -> ../lib/quillex/quillex")));
        QVERIFY(contents.contains(QStringLiteral("./usr/lib/quillex/bin/quilcsc.dll")));
    }
};

QX_REGISTER_TEST(InstallTest)
#include "tst_install.moc"
