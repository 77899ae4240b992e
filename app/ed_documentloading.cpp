// A document read on in the background: its progress in the hint panel, the wait with a progress
// dialog for a command that needs the whole document, the counts shown once they are known, and the
// previous document's name back when a load is cancelled or fails.
#include "app/afternextpaint.h"
#include "app/ed.h"
#include "app/startupstamps.h"

#include "editing/QxRichEdit.h"
#include "platform/errors.h"
#include "platform/richedit/engine.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>

namespace {

constexpr int kCountAtOnceBelow = 1000;  // paragraphs: counting fewer costs less than showing «…»

QString ProgressText(int percent) { return QStringLiteral("Načítání… %1 %").arg(percent); }

}  // namespace

void TMainform::ConnectDocumentLoading() {
    richedit::Engine& engine = editor->HandleNeeded();
    engine.setLoadWaiter([this] { return WaitForDocument(); });
    connect(&engine, &richedit::Engine::loadProgress, this, [this](int percent) { StatusPanels[0]->setText(ProgressText(percent)); });
    connect(&engine, &richedit::Engine::loadFinished, this, &TMainform::DocumentLoadFinished);
}

void TMainform::RememberDocumentBeforeLoad() {
    // While a load runs, the document to return to is still the one from before it.
    if (editor->HandleNeeded().loading()) return;
    DocumentBeforeLoad = {DocumentPath, windowTitle(), DocumentFormat, DocumentIsHtml};
}

void TMainform::DocumentLoadFinished(bool whole) {
    StatusPanels[0]->setText(QString());
    if (whole) {
        startupstamps::stamp("loaded");
    } else {
        DocumentPath = DocumentBeforeLoad.path;
        setWindowTitle(DocumentBeforeLoad.caption);
        DocumentFormat = DocumentBeforeLoad.format;
        DocumentIsHtml = DocumentBeforeLoad.isHtml;
        const QString error = editor->HandleNeeded().loadError();
        if (!error.isEmpty()) LogUnexpectedError(editor, platform::EReadError(QStringLiteral("Failed to Load Stream")));
    }
    RefreshCountPanels();
}

bool TMainform::WaitForDocument() {
    richedit::Engine& engine = editor->HandleNeeded();
    if (!engine.loading()) return true;
    QProgressDialog progress(QStringLiteral("Načítání…"), QStringLiteral("Zrušit"), 0, 100, this);
    progress.setObjectName(QStringLiteral("LoadProgress"));
    progress.setWindowTitle(QStringLiteral("Quillex"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    QEventLoop loop;
    bool cancelled = false;
    connect(&engine, &richedit::Engine::loadProgress, &progress, &QProgressDialog::setValue);
    connect(&engine, &richedit::Engine::loadFinished, &loop, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        cancelled = true;
        loop.quit();
    });
    progress.setValue(engine.loadPercent());
    progress.show();
    if (engine.loading() && !cancelled) loop.exec();
    if (cancelled) engine.cancelLoad();
    return !cancelled;
}

void TMainform::RefreshCountPanelsAfterPaint() {
    richedit::Engine& engine = editor->HandleNeeded();
    if (!engine.loading() && engine.document()->blockCount() < kCountAtOnceBelow) return RefreshCountPanels();
    // The caret's place is known at once; the counts need the whole document, so they follow.
    ShowCaretPosition();
    StatusPanels[2]->setText(QStringLiteral("Celkem zn.=…"));
    StatusPanels[3]->setText(QStringLiteral("Počet slov = …"));
    if (engine.loading()) return;  // DocumentLoadFinished counts
    const int generation = ++CountRefreshGeneration;
    new AfterNextPaint(engine.viewport(), [this, generation, guard = QPointer<TMainform>(this)] {
        if (guard && generation == CountRefreshGeneration && !editor->HandleNeeded().loading()) RefreshCountPanels();
    });
}
