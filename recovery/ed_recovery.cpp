// Recovery copies in the main window: the keeper that writes them while the document has unsaved
// changes, and the question at start-up about copies left by a program that ended unexpectedly.
#include "app/ed.h"
#include "app/splash.h"

#include "editing/QxRichEdit.h"
#include "platform/dialogs/dialogs.h"
#include "platform/richedit/engine.h"
#include "platform/richedit/stream.h"
#include "recovery/recoverycopy.h"
#include "recovery/recoverykeeper.h"
#include "recovery/recoverystore.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

namespace {

class MainformRecoverySource : public TQxRecoverySource {
public:
    explicit MainformRecoverySource(TMainform& form) : form_(form) {}
    const QTextDocument* RecoveryDocument() override { return form_.editor->HandleNeeded().document(); }
    bool RecoveryModified() override { return form_.editor->Modified(); }
    QString RecoveryPath() override { return DocumentPath; }
    TQxDocumentFormat RecoveryFormat() override { return form_.DocumentFormat; }
    int RecoveryCaret() override { return form_.editor->SelStart(); }

private:
    TMainform& form_;
};

// "z" or "ze" before an hour read aloud, as Czech has it ("z 9:15", "ze 14:32").
QString fromHour(int hour) {
    static const bool ze[24] = {false, false, true, true, true, false, true, true, false, false, false, false,
                                true,  true,  true, false, true, true, false, false, true, true, true, true};
    return ze[hour % 24] ? QStringLiteral("ze") : QStringLiteral("z");
}

// When the copy was taken, as the question says it: the time alone for today, else with the day.
QString whenText(const QDateTime& taken) {
    const QDateTime local = taken.toLocalTime();
    const QString time = local.toString(QStringLiteral("H:mm"));
    if (local.date() == QDate::currentDate()) return fromHour(local.time().hour()) + u' ' + time;
    return QStringLiteral("ze dne %1 %2").arg(local.toString(QStringLiteral("d. M. yyyy")), time);
}

QString recoveryQuestion(const TQxRecoveryCopy& copy) {
    const QString what = copy.documentPath.isEmpty()
                             ? QStringLiteral("neuložený nový dokument")
                             : QStringLiteral("neuložený dokument „%1“").arg(QFileInfo(copy.documentPath).fileName());
    return QStringLiteral("Quillex byl ukončen neočekávaně. Obnovit %1 %2?").arg(what, whenText(copy.time));
}

bool streamInCopy(richedit::Engine& engine, const TQxRecoveryCopy& copy) {
    qsizetype offset = 0;
    richedit::EDITSTREAM stream;
    stream.pfnCallback = [&](char* buffer, int count, int& transferred) -> std::uint32_t {
        const qsizetype n = std::min<qsizetype>(count, copy.content.size() - offset);
        std::copy_n(copy.content.constData() + offset, n, buffer);
        offset += n;
        transferred = int(n);
        return 0;
    };
    engine.streamIn(copy.format.IsPlain() ? richedit::SF_TEXT : richedit::SF_RTF, stream);
    return stream.dwError == 0;
}

}  // namespace

void TMainform::StartRecoveryCopies() {
    Recovery = std::make_unique<TQxRecoveryKeeper>(std::make_unique<MainformRecoverySource>(*this),
                                                   std::make_unique<TQxRecoveryStore>());
    // Chained: the editor's change event may have other listeners.
    auto previous = editor->OnChange;
    editor->OnChange = [this, previous](QObject* sender) {
        if (previous) previous(sender);
        if (Recovery && editor->Modified()) Recovery->NoteChange();
    };
}

void TMainform::RecoveryWorkSafe() {
    if (Recovery) Recovery->Discard();
}

bool TMainform::OfferRecoveryCopies() {
    if (!Recovery) return false;
    std::vector<TQxLeftCopy> left = Recovery->Store().TakeLeftCopies();
    if (left.empty()) return false;
    // The splash stays on top of every window: it would hide the question.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<Tlogo*>(window)) window->hide();
    bool restored = false;
    for (TQxLeftCopy& entry : left) {
        if (restored) {
            entry.Release();  // one document per window: the others wait for the next start
            continue;
        }
        const std::optional<TQxRecoveryCopy> copy = DecodeRecoveryCopy(entry.Read());
        if (!copy) {
            const QString kept = entry.SetAside();
            platform::dialogs().message(
                this, QStringLiteral("Záložní kopii neuloženého dokumentu nelze přečíst, je poškozená nebo neúplná. "
                                     "Zůstává uložena v souboru „%1“.")
                          .arg(kept));
            continue;
        }
        switch (platform::dialogs().confirm(this, recoveryQuestion(*copy))) {
        case platform::ConfirmAnswer::No: entry.Discard(); break;
        case platform::ConfirmAnswer::Cancel: entry.Release(); break;  // asked again at the next start
        case platform::ConfirmAnswer::Yes:
            if (!RestoreRecoveryCopy(*copy)) {
                const QString kept = entry.SetAside();
                platform::dialogs().message(
                    this, QStringLiteral("Záložní kopii neuloženého dokumentu nelze obnovit. Zůstává uložena v souboru „%1“.")
                              .arg(kept));
                continue;
            }
            restored = true;
            // The old copy goes only once this program holds a copy of its own.
            if (Recovery->WriteNow()) entry.Discard();
            else entry.Release();
            break;
        }
    }
    return restored;
}

bool TMainform::RestoreRecoveryCopy(const TQxRecoveryCopy& copy) {
    editor->SetPlainText(copy.format.IsPlain());
    richedit::Engine& engine = editor->HandleNeeded();
    if (!streamInCopy(engine, copy)) {
        editor->Lines()->Clear();
        editor->SetPlainText(false);
        return false;
    }
    const int caret = std::clamp(copy.caret, 0, engine.getTextLength());
    engine.exSetSel({caret, caret});
    engine.scrollCaret();
    DocumentPath = copy.documentPath;
    DocumentFormat = copy.format;
    // An HTML page keeps its colouring after saves, as when it was opened as one.
    const QString suffix = QFileInfo(copy.documentPath).suffix().toLower();
    DocumentIsHtml = copy.format.IsPlain() && (suffix == QLatin1String("html") || suffix == QLatin1String("htm"));
    setWindowTitle(copy.documentPath.isEmpty() ? QStringLiteral("Quillex") : QStringLiteral("Quillex - ") + copy.documentPath);
    editor->SetModified(true);
    return true;
}

void TMainform::OpenInAnotherWindow(const QString& path) {
    QProcess::startDetached(QApplication::applicationFilePath(), {path});
}

int TMainform::RecoveryInterval() const { return Recovery ? Recovery->Interval() : 0; }

void TMainform::SetRecoveryInterval(int seconds) {
    if (Recovery) Recovery->SetInterval(seconds);
}
