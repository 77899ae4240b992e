// File commands of the main window: new, open, save, save as, the saving step of the prompts and the
// reading of a document. A document keeps the form it was read in (rich text, or plain text with its
// encoding and line breaks) and every save writes that form, whatever was chosen in earlier dialogs.
#include "app/ed.h"

#include "documents/QxDocumentFile.h"
#include "documents/QxRichEditStrings.h"

#include "editing/QxLines.h"
#include "editing/QxRichEdit.h"
#include "platform/dialogs/dialogs.h"

#include <QFileInfo>
#include <QToolButton>

namespace {

const QString kCaptionPrefix = QStringLiteral("Quillex - ");
const QString kSaveChangesQuestion = QStringLiteral("Uložit změny?");

QList<platform::FileFilter> openFilters() {
    return {
        {QStringLiteral("Textové dokumenty(*.rtf;*.doc;*.qlx)"), QStringLiteral("*.rtf;*.doc;*.qlx;")},
        {QStringLiteral("delphi soubory(*.pas;*.dfm;*.dpr)"), QStringLiteral("*.pas;*.dfm;*.dpr;")},
        {QStringLiteral("dávkové soubory(*.bat;*.sys;*.ini)"), QStringLiteral("*.bat;*.sys;*.ini;")},
        {QStringLiteral("Stránky Html(*.html;*.htm)"), QStringLiteral("*.html;*.htm;")},
        {QStringLiteral("Neformatovaný text(*.txt]"), QStringLiteral("*.txt;")},
        {QStringLiteral("Všechny soubory(*.*)"), QStringLiteral("*.*;")},
    };
}

QList<platform::FileFilter> saveFilters() {
    return {
        {QStringLiteral("Quillex text(*.qlx)"), QStringLiteral("*.qlx")},
        {QStringLiteral("Textový dokument(*.doc)"), QStringLiteral("*.doc")},
        {QStringLiteral("Standardní formatovaný text(*.rtf)"), QStringLiteral("*.rtf")},
        {QStringLiteral("Webová stránka(*.html;*.htm)"), QStringLiteral("*.html;*.htm")},
        {QStringLiteral("Delphi soubory(*.pas;*.dpr;*.dfm)"), QStringLiteral("*.pas;*.dpr;*.dfm")},
        {QStringLiteral("Neformatovaný Text(*.txt)"), QStringLiteral("*.txt")},
    };
}

constexpr int kOpenTypeHtml = 4;
constexpr int kSaveTypeHtml = 4;
constexpr int kFirstPlainSaveType = 4;

QString unencodableQuestion(const QString& path) {
    return QStringLiteral("Dokument „%1“ obsahuje znaky, které kódování Windows-1250 nedokáže uložit.\r\n"
                          "Uložit ho v kódování UTF-8?")
        .arg(path);
}

}  // namespace

void TMainform::ReportFileError(const TQxFileError& error) {
    AppendErrorLog(error);
    platform::dialogs().errorMessage(this, error.UserMessage());
}

bool TMainform::StoreDocument(const QString& path, TQxDocumentFormat format, SaveOrigin origin) {
    if (!WaitForDocument()) return false;  // a document still being read is saved whole or not at all
    // A failing autosave speaks once, then keeps trying quietly until a save succeeds again.
    const bool quiet = origin == SaveOrigin::Autosave && AutosaveFailureShown;
    const auto failed = [&] {
        if (origin == SaveOrigin::Autosave) AutosaveFailureShown = true;
        return false;
    };
    try {
        if (!format.IsPlain() && editor->PlainText()) editor->SetPlainText(false);
        bool lossless = true;
        QByteArray bytes = DocumentStore->ContentBytes(format, &lossless);
        if (!lossless) {
            // Never a '?' in place of a character: the user chooses UTF-8 or keeps the document unsaved.
            if (quiet) return false;
            if (platform::dialogs().confirm(this, unencodableQuestion(path)) != platform::ConfirmAnswer::Yes)
                return failed();
            format.encoding = platform::TextEncoding::Utf8;
            bytes = DocumentStore->ContentBytes(format);
        }
        WriteWholeFile(path, bytes);
    } catch (const TQxFileError& error) {
        if (!quiet) ReportFileError(error);
        return failed();
    }
    AutosaveFailureShown = false;
    DocumentFormat = format;
    // The editor shows what the file now holds: plain text has no formatting.
    if (format.IsPlain()) editor->SetPlainText(true);
    if (DocumentIsHtml) ApplyHtmlSyntax();
    editor->SetModified(false);
    RecoveryWorkSafe();
    return true;
}

bool TMainform::SaveDocument(const QString& path) { return StoreDocument(path, DocumentFormat, SaveOrigin::Command); }

bool TMainform::SaveDocumentAs(QString& path) {
    platform::FileDialogRequest request;
    request.filters = saveFilters();
    request.filterIndex = SaveType;
    request.initialDir = SaveFolder;
    request.fileName = path.isEmpty() ? QStringLiteral("nový dokument") : path;
    const std::optional<platform::FileDialogResult> chosen = platform::dialogs().saveFile(this, request);
    if (!chosen) return false;
    SaveType = chosen->filterIndex;
    // Types 1 to 3 are formatted documents (".qlx", ".doc", ".rtf"), 4 to 6 plain text. A document that
    // is plain text already keeps its encoding and line breaks.
    TQxDocumentFormat format = TQxDocumentFormat::RichText();
    if (SaveType >= kFirstPlainSaveType)
        format = DocumentFormat.IsPlain() ? DocumentFormat : TQxDocumentFormat::NewPlainText();
    const bool wasHtml = DocumentIsHtml;
    DocumentIsHtml = format.IsPlain() && SaveType == kSaveTypeHtml;
    if (!StoreDocument(chosen->fileName, format, SaveOrigin::Command)) {
        DocumentIsHtml = wasHtml;
        return false;
    }
    path = chosen->fileName;
    setWindowTitle(kCaptionPrefix + path);
    return true;
}

bool TMainform::RunSavingStep() {
    if (!DocumentPath.isEmpty()) return SaveDocument(DocumentPath);
    return SaveDocumentAs(DocumentPath);
}

void TMainform::ulozitClick() {
    RunSavingStep();
    editor->setFocus();
}

void TMainform::uloit1Click() {
    RunSavingStep();
    editor->setFocus();
}

void TMainform::Uloitjako1Click() {
    SaveDocumentAs(DocumentPath);
    editor->setFocus();
}

void TMainform::Nov1Click() {
    if (editor->PlainText()) editor->SetPlainText(false);
    if (editor->Modified()) {
        switch (platform::dialogs().confirm(this, kSaveChangesQuestion)) {
        case platform::ConfirmAnswer::Cancel: return;
        case platform::ConfirmAnswer::Yes:
            // Nothing is discarded unless it was saved.
            if (!RunSavingStep()) return;
            break;
        case platform::ConfirmAnswer::No: break;
        }
    }
    editor->Lines()->Clear();
    editor->SetModified(false);
    RecoveryWorkSafe();
    DocumentPath.clear();
    DocumentFormat = TQxDocumentFormat::RichText();
    DocumentIsHtml = false;
    setWindowTitle(kCaptionPrefix);
    editor->SetPlainText(false);
    editor->setFocus();
}

bool TMainform::ReadDocumentFile(const QString& fileName, bool plainTextFirst) {
    try {
        // Checked before the mode changes, so that a file that cannot be read leaves the document as it was.
        CheckFileReadable(fileName);
        // Each read has its own rule: the mode an earlier save or open left behind plays no part.
        editor->SetPlainText(plainTextFirst);
        try {
            RememberDocumentBeforeLoad();
            editor->Lines()->LoadFileReadingOn(fileName);  // a big document reads on after the first paint
        } catch (const TQxFileError&) {
            throw;
        } catch (const platform::EStreamError& error) {
            throw TQxFileError(error.kind(), TFileAction::Open, fileName, error.message());
        }
    } catch (const TQxFileError& error) {
        ReportFileError(error);
        return false;
    }
    DocumentFormat = DocumentStore->ReadFormat();
    editor->SetModified(false);
    return true;
}

bool TMainform::ReadChosenFile(const QString& fileName, bool plainTextFirst) {
    // The path and caption change only after a successful read, so that a failed read cannot make
    // the next save write the old text under the new name.
    if (!ReadDocumentFile(fileName, plainTextFirst)) return false;
    DocumentPath = fileName;
    DocumentIsHtml = OpenType == kOpenTypeHtml && DocumentFormat.IsPlain();
    RecoveryWorkSafe();
    setWindowTitle(kCaptionPrefix + fileName);
    return true;
}

void TMainform::Otevt1Click() {
    platform::FileDialogRequest request;
    request.filters = openFilters();
    request.filterIndex = OpenType;
    const std::optional<platform::FileDialogResult> chosen = platform::dialogs().openFile(this, request);
    if (!chosen) return;
    OpenDialogFileName = chosen->fileName;  // the dialog keeps it whatever happens next
    const QString fileName = chosen->fileName;

    if (editor->Modified()) {
        const platform::ConfirmAnswer answer = platform::dialogs().confirm(this, kSaveChangesQuestion);
        // The current document is saved in its own form before the type just chosen takes over.
        const bool saved = answer != platform::ConfirmAnswer::Yes || RunSavingStep();
        OpenType = chosen->filterIndex;
        switch (answer) {
        case platform::ConfirmAnswer::Cancel: return;
        case platform::ConfirmAnswer::Yes:
            if (!saved) return;
            ReadChosenFile(fileName, OpenType >= 2);
            return;  // without the final steps
        case platform::ConfirmAnswer::No:
            // The flag clears only when the new file has replaced the document.
            if (!ReadChosenFile(fileName, OpenType >= 2)) return;
            break;
        }
    } else {
        OpenType = chosen->filterIndex;
        if (!ReadChosenFile(fileName, OpenType == 3)) return;
    }

    if (editor->PlainText()) editor->SetPlainText(false);
    if (OpenType == kOpenTypeHtml) ApplyHtmlSyntax();
    editor->SetModified(false);
    RefreshCountPanelsAfterPaint();
    const QString suffix = QFileInfo(fileName).suffix();
    DocumentExt = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    if (DocumentExt == QLatin1String(".html") || DocumentExt == QLatin1String(".htm")) htmlview->setEnabled(true);
    editor->repaint();
    editor->setFocus();
}
