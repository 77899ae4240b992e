#include "htmlpreview/browserengine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include <unistd.h>

namespace {

// Where the engine looks for its helper process, in its own order of preference.
QStringList HelperProcessCandidates() {
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty()) return {fromEnvironment};
    candidates << QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess")
               << QCoreApplication::applicationDirPath() + QStringLiteral("/QtWebEngineProcess");
    return candidates;
}

}  // namespace

bool BrowserSandboxMustBeOff() { return geteuid() == 0; }

void PrepareBrowserEngine() {
    // Read once, when the engine starts with the first browser.
    if (BrowserSandboxMustBeOff() && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString BrowserEngineProblem() {
    for (const QString& helper : HelperProcessCandidates()) {
        const QFileInfo info(helper);
        if (info.isFile() && info.isExecutable()) return {};
    }
    return QStringLiteral("Náhled HTML nelze spustit: chybí součást webového prohlížeče (QtWebEngineProcess).");
}
