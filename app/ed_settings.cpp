// The main window's configuration file config/VUR.cfg: read once at start, written on every close.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/colorvalue.h"
#include "platform/dialogs/dialogs.h"
#include "platform/profile/profilefile.h"
#include "platform/profile/windowgeometry.h"
#include "platform/richedit/engine.h"
#include "platform/shell.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QStatusBar>
#include <QTimer>

namespace {

// Section names shared by LoadSettings and SaveSettings; a value is read back only under the same
// section and key it was written with. kSize and kPlace appear only in SaveSettings here, since
// LoadSettings hands the whole profile to platform::readWindowGeometry.
const QString kOptions = QStringLiteral("nastaveni");
const QString kView = QStringLiteral("nastaveni zobrazeni");
const QString kEditing = QStringLiteral("nastaveni upravy");
const QString kSize = QStringLiteral("velikost");
const QString kPlace = QStringLiteral("nastaveni na plose");

// The file name is appended to platform::configDir() with no separator in between, so that
// directory string is expected to end with one.
QString ConfigFile() { return platform::configDir() + QStringLiteral("VUR.cfg"); }

}  // namespace

// Every read falls back to its default when the key is missing, so a first start without the file
// runs on defaults alone. The geometry is read early but applied last, after the status bar and
// ruler have been shown or hidden.
void TMainform::LoadSettings() {
    ProgramDir = platform::executableDir();
    const platform::ProfileFile profile(ConfigFile());
    // Applied in this order, as read; nothing checks the values.
    Timer2->setInterval(profile.readInteger(kOptions, QStringLiteral("autosaveInterval"), 60000));
    const bool autosave = profile.readBool(kOptions, QStringLiteral("autosavetimer"), false);
    // A timer without an interval never ticks.
    if (autosave && Timer2->interval() > 0) Timer2->start();
    else Timer2->stop();
    // AutosaveEnabled keeps the stored choice even when the timer stays stopped because the
    // interval is zero or less, so SaveSettings writes back what was read, not the timer's state.
    AutosaveEnabled = autosave;
    SetRecoveryInterval(profile.readInteger(kOptions, QStringLiteral("obnova"), 60));
    const QRect geometry = platform::readWindowGeometry(profile, {623, 969});
    // An installed program folder is no place for documents: the save dialog starts at home there.
    const QString saveFolder = platform::installedMode() ? QDir::homePath() + QLatin1Char('/') : ProgramDir;
    SaveFolder = profile.readString(kOptions, QStringLiteral("mistosave"), saveFolder);
    statusBar()->setVisible(profile.readBool(kView, QStringLiteral("stavradek"), true));
    ruler->setVisible(profile.readBool(kView, QStringLiteral("pravitko"), true));
    // The colour is stored as an integer, so the default clBtnFace is cast to int and rebuilt as a
    // ColorValue for SetWindowColor.
    SetWindowColor(platform::ColorValue(profile.readInteger(kView, QStringLiteral("barva programu"), int(platform::clBtnFace))));
    // A missing key follows SpellCheckAvailable(), so a new profile turns checking on only where
    // it is available.
    SetSpellChecking(profile.readBool(kView, QStringLiteral("pravopis"), SpellCheckAvailable()));
    editor->SetWordWrap(profile.readBool(kEditing, QStringLiteral("zalomeni radku"), true));
    editor->SetUndoLimit(profile.readInteger(kEditing, QStringLiteral("kolikrat zpet"), 100));
    platform::applyWindowGeometry(*this, geometry);
}

void TMainform::SaveSettings() {
    ProgramDir = platform::executableDir();
    platform::makeConfigDir();  // a failure shows at the writes
    platform::ProfileFile profile(ConfigFile());
    // The writes are chained with &&, so the first one that fails skips every later write and the
    // flush, and one message covers them all. The bars are saved as !isHidden() rather than
    // isVisible(), since isVisible() also turns false when the window itself is hidden.
    const bool written = profile.writeInteger(kOptions, QStringLiteral("autosaveInterval"), Timer2->interval()) &&
                         profile.writeInteger(kSize, QStringLiteral("vyskaformu"), height()) &&
                         profile.writeInteger(kSize, QStringLiteral("sirkaformu"), width()) &&
                         profile.writeString(kOptions, QStringLiteral("mistosave"), SaveFolder) &&
                         profile.writeBool(kOptions, QStringLiteral("autosavetimer"), AutosaveEnabled) &&
                         profile.writeInteger(kOptions, QStringLiteral("obnova"), RecoveryInterval()) &&
                         profile.writeBool(kView, QStringLiteral("stavradek"), !statusBar()->isHidden()) &&
                         profile.writeBool(kView, QStringLiteral("pravitko"), !ruler->isHidden()) &&
                         profile.writeInteger(kView, QStringLiteral("barva programu"), int(WindowColor)) &&
                         profile.writeBool(kView, QStringLiteral("pravopis"), SpellCheckingOn) &&
                         profile.writeBool(kEditing, QStringLiteral("zalomeni radku"), editor->WordWrap()) &&
                         profile.writeInteger(kEditing, QStringLiteral("kolikrat zpet"), editor->UndoLimit()) &&
                         profile.writeInteger(kPlace, QStringLiteral("bod1"), y()) &&
                         profile.writeInteger(kPlace, QStringLiteral("bod2"), x()) && profile.flush();
    if (!written) platform::dialogs().message(this, QStringLiteral("Nelze uložit konfiguraci"));
}

// WindowColor keeps the unresolved value, so a system colour such as clBtnFace is saved as itself,
// not as its current RGB. When resolveColor gives an invalid QColor, the palette is set back
// unchanged and the window keeps its previous colour.
void TMainform::SetWindowColor(platform::ColorValue color) {
    WindowColor = color;
    QPalette pal = palette();
    const QColor resolved = platform::resolveColor(color, QApplication::palette());
    if (resolved.isValid()) pal.setColor(QPalette::Window, resolved);
    setPalette(pal);
}
