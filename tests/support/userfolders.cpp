/*
 * Points HOME and the three XDG folders into a temporary home for a test, then restores them, and
 * makes a program folder count as installed through a marker file or a read-only folder.
 */
#include "tests/support/userfolders.h"

#include "platform/programpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qxtest {

UserFolders::UserFolders() {
    const QList<QPair<const char*, QString>> folders = {
        {"HOME", dir_.path()}, {"XDG_CONFIG_HOME", config()}, {"XDG_STATE_HOME", state()}, {"XDG_DATA_HOME", data()}};
    for (const auto& [name, path] : folders) {
        saved_.append({name, qgetenv(name)});
        qputenv(name, QFile::encodeName(path));
    }
}

UserFolders::~UserFolders() {
    for (const auto& [name, value] : saved_) {
        // A variable that was unset before (null from qgetenv) is unset again, not set to empty.
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }
}

InstalledProgramFolder::InstalledProgramFolder(InstalledBy how, WithLibraries libraries)
    : ProgramFolder(libraries), how_(how) {
    QDir().mkpath(path() + QStringLiteral("clipart"));
    if (how == InstalledBy::Marker) {
        QFile marker(path() + platform::installedMarker());
        marker.open(QIODevice::WriteOnly);
    } else {
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::ExeOther);
        // Root can still write a read-only folder, so then applies() reports false.
        applies_ = !QFileInfo(path()).isWritable();
    }
    // The base constructor set the executable directory before the marker or permissions existed;
    // setting it again lets them count.
    platform::setExecutableDirForTesting(path());  // decided again, now for the installed folder
}

InstalledProgramFolder::~InstalledProgramFolder() {
    // The temporary folder must be writable again to be removed.
    if (how_ == InstalledBy::ReadOnlyFolder)
        QFile::setPermissions(path(), QFile::permissions(path()) | QFile::WriteOwner);
}

}  // namespace qxtest
