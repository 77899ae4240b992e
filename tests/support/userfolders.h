#pragma once
// The user's side of an installed program: XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_DATA_HOME and HOME
// pointed at a temporary home, and a program folder that counts as installed.

#include "tests/support/programfolder.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

namespace qxtest {

class UserFolders {
public:
    UserFolders();
    ~UserFolders();
    QString home() const { return dir_.path() + QLatin1Char('/'); }
    QString config() const { return home() + QStringLiteral("xdg-config/"); }  // XDG_CONFIG_HOME
    QString state() const { return home() + QStringLiteral("xdg-state/"); }    // XDG_STATE_HOME
    QString data() const { return home() + QStringLiteral("xdg-data/"); }      // XDG_DATA_HOME

private:
    QTemporaryDir dir_;
    QList<QPair<const char*, QByteArray>> saved_;
};

// What makes a program folder an installed one: the installation's marker file, or a folder the
// user cannot write.
enum class InstalledBy { Marker, ReadOnlyFolder };

class InstalledProgramFolder : public ProgramFolder {
public:
    explicit InstalledProgramFolder(InstalledBy how, WithLibraries libraries = WithLibraries::No);
    ~InstalledProgramFolder();
    // False for ReadOnlyFolder where the user writes every folder anyway (root).
    bool applies() const { return applies_; }

private:
    InstalledBy how_;
    bool applies_ = true;
};

}  // namespace qxtest
