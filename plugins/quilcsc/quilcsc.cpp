// Shortcut creation: a freedesktop .desktop entry that starts the program, on the user's desktop
// (place 0) or in the user's applications menu (place 3). The third argument is reserved.
#include "desktopentry.h"
#include "quillex_plugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString folderFor(unsigned char place) {
    switch (place) {
    case 0: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case 3: return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    default: return {};
    }
}

// The icon the shortcut shows. An installed program has it in the icon theme, under the name its
// menu entry uses; a portable one has the picture the build puts beside the executable.
QString shortcutIcon(const QString& executable) {
    const QString programFolder = QFileInfo(executable).absolutePath();
    return QFileInfo::exists(programFolder + QStringLiteral("/installed")) ? QStringLiteral("quillex")
                                                                          : programFolder + QStringLiteral("/quillex.png");
}

}  // namespace

QX_PLUGIN_EXPORT void CreateShortcut(const char* executablePath, unsigned char place, int /*reserved*/) {
    const QString folder = folderFor(place);
    if (folder.isEmpty() || !executablePath) return;
    QDir().mkpath(folder);
    const QString exe = QFile::decodeName(executablePath);
    QSaveFile file(folder + QStringLiteral("/quillex.desktop"));
    if (!file.open(QIODevice::WriteOnly)) return;
    const QString entry = QStringLiteral(
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Version=1.0\n"
                              "Name=Quillex\n"
                              "Comment=Textový editor\n"
                              "Exec=%1\n"
                              "Icon=%2\n"
                              "Terminal=false\n"
                              "Categories=Office;WordProcessor;\n"
                              "MimeType=application/rtf;text/rtf;application/x-quillex;text/plain;text/html;\n")
                              .arg(DesktopEntryString(DesktopEntryExecArgument(exe) + QStringLiteral(" %f")),
                                   DesktopEntryString(shortcutIcon(exe)));
    file.write(entry.toUtf8());
    if (file.commit() && place == 0) {
        // Desktops start only entries that are executable.
        QFile::setPermissions(file.fileName(), QFile::permissions(file.fileName()) | QFileDevice::ExeOwner);
    }
}
