// An installed program folder: settings and the error log go to the user's XDG folders, the
// libraries and the pictures are still read from the program folder, nothing is written there.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/errors.h"
#include "platform/richedit/engine.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"
#include "tests/support/userfolders.h"

#include <QDir>
#include <QFile>
#include <QTest>

using qxtest::InstalledBy;
using qxtest::InstalledProgramFolder;
using qxtest::UserFolders;

Q_DECLARE_METATYPE(qxtest::InstalledBy)

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void addRows() {
    QTest::addColumn<InstalledBy>("how");
    QTest::newRow("marker") << InstalledBy::Marker;
    QTest::newRow("read-only folder") << InstalledBy::ReadOnlyFolder;
}

#define SKIP_UNLESS_INSTALLED(folder) \
    if (!(folder).applies()) QSKIP("root writes every folder; the *_unprivileged test runs this as an ordinary user")

}  // namespace

class InstalledProgramTest : public QObject {
    Q_OBJECT

private slots:
    // The settings file is read from and written to XDG_CONFIG_HOME/quillex/, whose folders do not
    // exist yet on a fresh account; the program folder gets no config/.
    void settingsLiveInTheUserConfigFolder_data() { addRows(); }
    void settingsLiveInTheUserConfigFolder() {
        QFETCH(InstalledBy, how);
        UserFolders user;
        InstalledProgramFolder folder(how);
        SKIP_UNLESS_INSTALLED(folder);
        qxtest::ScopedDialogs dialogs;
        const QString stored = user.config() + QStringLiteral("quillex/VUR.cfg");
        {
            TMainform form;
            form.FormCreate({});
            QCOMPARE(form.SaveFolder, user.home());  // not the program folder: documents cannot go there
            form.resize(800, 500);
            form.show();
            QVERIFY(form.close());
        }
        QVERIFY(dialogs->asked().isEmpty());  // no "Nelze uložit konfiguraci"
        QVERIFY(readFile(stored).contains("[velikost]\r\nvyskaformu=500\r\nsirkaformu=800\r\n"));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("config"))));

        TMainform again;
        again.FormCreate({});
        QCOMPARE(again.size(), QSize(800, 500));
    }

    void errorLogGoesToTheUserStateFolder_data() { addRows(); }
    void errorLogGoesToTheUserStateFolder() {
        QFETCH(InstalledBy, how);
        UserFolders user;
        InstalledProgramFolder folder(how);
        SKIP_UNLESS_INSTALLED(folder);
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        dialogs->expectMessage();
        dialogs->expectMessage();
        form.LogUnexpectedError(&form, platform::EReadError(QStringLiteral("Failed to Load Stream")));
        form.LogUnexpectedError(&form, platform::EWriteError(QStringLiteral("disk full")));
        const QList<QByteArray> lines = readFile(user.state() + QStringLiteral("quillex/error.log")).split('\n');
        QCOMPARE(lines.size(), 3);  // two lines, each ending with CR LF
        QVERIFY(lines[0].endsWith(" : EReadError - Failed to Load Stream\r"));
        QVERIFY(lines[1].endsWith(" : EWriteError - disk full\r"));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("error.log"))));
        QCOMPARE(dialogs->messages().size(), 2);
    }

    // The libraries and the sample pictures belong to the installation: read where it put them.
    void librariesAndPicturesComeFromTheProgramFolder_data() { addRows(); }
    void librariesAndPicturesComeFromTheProgramFolder() {
        QFETCH(InstalledBy, how);
        UserFolders user;
        InstalledProgramFolder folder(how, qxtest::WithLibraries::Yes);
        SKIP_UNLESS_INSTALLED(folder);
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        QCOMPARE(ProgramDir, QFileInfo(folder.path()).canonicalFilePath() + QLatin1Char('/'));
        QCOMPARE(ClipartDir, ProgramDir + QStringLiteral("clipart/"));
        // The HTML library loaded from bin/ colours the tag.
        form.editor->SetSelText(QStringLiteral("<b>x</b>"));
        form.ApplyHtmlSyntax();
        QVERIFY(dialogs->asked().isEmpty());  // no "Dynamická knihovna quilhtmls.dll nenalezena"
        form.editor->SetSelStart(1);
        QCOMPARE(form.editor->SelAttributes().Color(), platform::ColorValue(0x00800000));
    }
};

QX_REGISTER_TEST(InstalledProgramTest)
#include "tst_installedprogram.moc"
