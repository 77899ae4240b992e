#include "platform/programpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace platform {

namespace {

struct ProgramFolder {
    QString dir;
    bool installed = false;
};

QString& executableDirOverride() {
    static QString dir;
    return dir;
}

std::optional<ProgramFolder>& decided() {
    static std::optional<ProgramFolder> folder;
    return folder;
}

QString withSlash(const QString& dir) { return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'); }

ProgramFolder decide() {
    const QString given = executableDirOverride().isEmpty() ? QCoreApplication::applicationDirPath() : executableDirOverride();
    // Started through a link (/usr/bin/quillex), the program's files are beside the link's target.
    const QString real = QFileInfo(given).canonicalFilePath();
    ProgramFolder folder;
    folder.dir = withSlash(QDir::cleanPath(real.isEmpty() ? given : real));
    // The marker counts also where the user may write the folder (root runs the installed program).
    folder.installed = !QFileInfo(folder.dir).isWritable() || QFileInfo::exists(folder.dir + installedMarker());
    return folder;
}

const ProgramFolder& programFolder() {
    if (!decided()) decided() = decide();
    return *decided();
}

// An XDG base directory: the variable when it holds an absolute path, else the default under home.
QString xdgDir(const char* variable, const QString& fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    const QString base = QDir::isAbsolutePath(value) ? value : QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
    return withSlash(QDir::cleanPath(base)) + QStringLiteral("quillex/");
}

}  // namespace

QString executableDir() { return programFolder().dir; }

bool installedMode() { return programFolder().installed; }

QString installedMarker() { return QStringLiteral("installed"); }

QString configDir() {
    return installedMode() ? xdgDir("XDG_CONFIG_HOME", QStringLiteral(".config")) : executableDir() + QStringLiteral("config/");
}

void makeConfigDir() {
    if (installedMode()) QDir().mkpath(configDir());
    else QDir().mkdir(configDir());
}

QString userStateDir() { return xdgDir("XDG_STATE_HOME", QStringLiteral(".local/state")); }

QString errorLogDir() { return installedMode() ? userStateDir() : executableDir(); }

void setExecutableDirForTesting(const QString& dir) {
    executableDirOverride() = dir;
    decided().reset();
}

}  // namespace platform
