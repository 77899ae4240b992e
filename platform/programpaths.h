#pragma once
// Where the program finds and keeps its files. Decided once, from the program folder: a writable
// folder (a build or an unpacked copy) is portable and keeps everything beside the executable; a
// folder the user cannot write, or one laid out by the installation (it holds `installedMarker()`),
// keeps the settings and the error log in the user's XDG folders and only reads bin/ and clipart/.

#include <QString>

namespace platform {

// The real executable's directory, symbolic links resolved, with a trailing '/'.
QString executableDir();
bool installedMode();
// The settings files' folder, with a trailing '/': executableDir() + "config/" when portable,
// $XDG_CONFIG_HOME/quillex/ (default ~/.config/quillex/) when installed.
QString configDir();
// Creates configDir() before a write: one level beside the executable, the whole path in the
// user's folders. A failure is left to the writes that follow.
void makeConfigDir();
// The user's state folder of the program in either mode, with a trailing '/':
// $XDG_STATE_HOME/quillex/ (default ~/.local/state/quillex/).
QString userStateDir();
// The folder of error.log, with a trailing '/': executableDir() when portable, userStateDir()
// when installed.
QString errorLogDir();
// The file the installation puts into the program folder.
QString installedMarker();

// Tests point the program folder at a temporary one; the mode is decided again for it.
void setExecutableDirForTesting(const QString& dir);

}  // namespace platform
