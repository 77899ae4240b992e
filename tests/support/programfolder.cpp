/*
 * Gives the program a temporary folder to treat as its executable directory, with XDG_STATE_HOME
 * pointed at its state subfolder and, on request, the build's DLLs copied into its bin/. The
 * destructor clears the executable-directory override and puts XDG_STATE_HOME back to its saved
 * value.
 */
#include "tests/support/programfolder.h"

#include "platform/shell.h"

#include <QDir>
#include <QFile>

namespace qxtest {

ProgramFolder::ProgramFolder(WithLibraries libraries) {
    platform::setExecutableDirForTesting(dir_.path());
    previousState_ = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir()));
    if (libraries == WithLibraries::Yes) {
        QDir().mkpath(path() + QStringLiteral("bin"));
        const QDir built(QStringLiteral(QX_BUILD_DIR "/bin"));
        for (const QString& name : built.entryList({QStringLiteral("*.dll")}, QDir::Files))
            QFile::copy(built.filePath(name), path() + QStringLiteral("bin/") + name);
    }
}

ProgramFolder::~ProgramFolder() {
    platform::setExecutableDirForTesting(QString());
    qputenv("XDG_STATE_HOME", previousState_);
}

// The trailing slash lets callers append names directly, as in path() + "bin".
QString ProgramFolder::path() const { return dir_.path() + QLatin1Char('/'); }

void ProgramFolder::installTestLibrary(const QString& source, const QString& target) {
    QDir().mkpath(path() + QStringLiteral("bin"));
    QFile::copy(QStringLiteral(QX_BUILD_DIR "/tests/plugins/") + source, path() + QStringLiteral("bin/") + target);
}

}  // namespace qxtest
