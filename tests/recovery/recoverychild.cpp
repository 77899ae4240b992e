/*
 * Runs this same test program again as a child process that executes only the RecoveryChildSession
 * test, steered by environment variables, so a test can SIGKILL it mid-session and inspect what a
 * real crash leaves behind. start() reads the child's output until the child, having done its work
 * in runStore or runWindow, prints kChildReady. The child then loops forever, so it only ends by
 * being killed.
 */
#include "tests/recovery/recoverychild.h"

#include "app/ed.h"
#include "editing/QxRichEdit.h"
#include "platform/shell.h"
#include "recovery/recoverycopy.h"
#include "recovery/recoverykeeper.h"
#include "recovery/recoverystore.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testregistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <cstdio>

// The child inherits this process's environment, plus QX_RECOVERY_CHILD set to `mode` and each
// given pair. Merged channels keep anything the child writes to stderr in output() for failure
// messages.
RecoveryChild::RecoveryChild(const QString& mode, const QList<QPair<QByteArray, QString>>& environment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QX_RECOVERY_CHILD"), mode);
    for (const auto& [name, value] : environment) env.insert(QString::fromLatin1(name), value);
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setProgram(QCoreApplication::applicationFilePath());
    process_.setArguments({QStringLiteral("RecoveryChildSession")});
}

RecoveryChild::~RecoveryChild() {
    // A child still running, as after a failed check, would loop forever, so it is killed here.
    if (process_.state() != QProcess::NotRunning) kill();
}

bool RecoveryChild::start() {
    process_.start();
    if (!process_.waitForStarted(20000)) return false;
    QDeadlineTimer deadline(60000);
    // Each read is appended to output_ before the next search, so a marker split across two reads
    // is still found. A child that exits first, or no marker within 60 s, gives false.
    while (!output_.contains(QLatin1String(kChildReady))) {
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return false;
        process_.waitForReadyRead(100);
        output_ += QString::fromLocal8Bit(process_.readAll());
    }
    return true;
}

// SIGKILL gives the child no chance to clean up, just as in a crash.
void RecoveryChild::kill() {
    ::kill(pid_t(process_.processId()), SIGKILL);
    process_.waitForFinished(20000);
    output_ += QString::fromLocal8Bit(process_.readAll());
}

void typeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        // Letters A to Z and the blank have keys of their own (Qt::Key_A is 'A'); the rest comes as text.
        const char16_t upper = c.toUpper().unicode();
        // For example 'a' goes as Qt::Key_A with text "a", while 'č' goes as Qt::Key_unknown with
        // text "č".
        const Qt::Key key = upper == u' ' || (upper >= u'A' && upper <= u'Z') ? Qt::Key(upper) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
}

bool RecoveryChild::writingIn(const QString& folder) const {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process_.processId()));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        // The '/' keeps a sibling folder that shares the prefix from matching. Any open file
        // besides lock and .copy files counts as a write under way.
        if (target.startsWith(folder + u'/') && !target.endsWith(QLatin1String(".lock")) &&
            !target.endsWith(QLatin1String(".copy")))
            return true;
    }
    return false;
}

namespace {

void sayReady() {
    // Flushed at once, so the parent's start() sees the marker through the pipe.
    std::printf("\n%s\n", kChildReady);
    std::fflush(stdout);
}

QString env(const char* name) { return qEnvironmentVariable(name); }

}  // namespace

// Runs only as a child of the tests above; in a normal test run it has nothing to do.
class RecoveryChildSession : public QObject {
    Q_OBJECT

private slots:
    void run() {
        const QString mode = env("QX_RECOVERY_CHILD");
        if (mode.isEmpty()) QSKIP("runs only as the child process of a recovery test");
        if (mode == QLatin1String("store")) runStore();
        else runWindow();
    }

private:
    // Writes a first copy, then larger ones without end: killed in the middle of one of them.
    void runStore() {
        TQxRecoveryStore store(env("QX_RECOVERY_FOLDER"));
        TQxRecoveryCopy copy;
        copy.processId = QCoreApplication::applicationPid();
        copy.time = QDateTime::currentDateTime();
        copy.content = "první verze";
        // A whole first copy exists before any large write starts, so the kill can only interrupt
        // a later one.
        QVERIFY(store.Write(EncodeRecoveryCopy(copy), store.Generation()));
        // A content this large keeps each write going long enough for writingIn to catch one in
        // progress.
        copy.content = QByteArray(128 * 1024 * 1024, 'x');
        const QByteArray large = EncodeRecoveryCopy(copy);
        sayReady();
        for (;;) store.Write(large, store.Generation());
    }

    // The user's session: a document opened or a new one, text typed (some of it bold), a recovery
    // copy written; then it waits to be killed.
    void runWindow() {
        // Set before the form is built, so its recovery copies land under the parent's state
        // folder, where the test looks for them.
        qputenv("XDG_STATE_HOME", QFile::encodeName(env("QX_RECOVERY_STATE")));
        platform::setExecutableDirForTesting(env("QX_RECOVERY_PROGRAM_DIR"));
        qxtest::ScopedDialogs dialogs;
        TMainform form;
        form.FormCreate({});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetRecoveryInterval(1);
        if (!env("QX_RECOVERY_OPEN").isEmpty()) {
            dialogs->answerOpen(env("QX_RECOVERY_OPEN"), env("QX_RECOVERY_OPEN_TYPE").toInt());
            form.Otevt1Click();
        }
        QWidget* target = form.editor->EngineWindow();
        while (target->focusProxy()) target = target->focusProxy();
        // Ctrl+End puts the caret at the end, so the typing appends.
        QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
        typeText(target, env("QX_RECOVERY_TYPE"));
        if (!env("QX_RECOVERY_BOLD").isEmpty()) {
            QTest::keyClick(target, Qt::Key_B, Qt::ControlModifier);
            typeText(target, env("QX_RECOVERY_BOLD"));
        }
        const QString copy = form.Recovery->Store().CopyFile();
        // This copy on disk is what the parent restores after the kill.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 20000);
        QVERIFY(dialogs->unexpected().isEmpty());
        sayReady();
        for (;;) QTest::qWait(1000);
    }
};

QX_REGISTER_TEST(RecoveryChildSession)
#include "recoverychild.moc"
