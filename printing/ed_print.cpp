// The main window's print commands: print at once, print through the dialog, page setup and the
// print preview.
#include "app/ed.h"

#include "editing/QxRichEdit.h"
#include "platform/application.h"
#include "platform/dialogs/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/richedit/engine.h"
#include "printing/MainFrm.h"

bool TMainform::CheckPrinterInstalled() {
    if (!platform::printer().Printers().isEmpty()) return true;
    platform::dialogs().message(this, QStringLiteral("Nemáte nainstalovanou tiskárnu. Nainstalujte si ji prosím."));
    return false;
}

void TMainform::tiskClick() {
    if (!CheckPrinterInstalled()) return;
    editor->PrintDocument(windowTitle());
    editor->setFocus();
}

void TMainform::isk1Click() {
    if (!CheckPrinterInstalled()) return;
    platform::Printer& printer = platform::printer();
    PrintDialog1.printer = printer.Setup();
    PrintDialog1.copies = printer.Copies();
    if (!platform::dialogs().print(this, PrintDialog1)) return;
    printer.ApplySetup(PrintDialog1.printer);
    printer.SetCopies(PrintDialog1.copies);
    printer.SetCollate(PrintDialog1.collate);
    // What the user chose is printed: the whole text, a page range or the selection.
    TQxRichEdit::TPrintScope scope;
    switch (PrintDialog1.range) {
    case platform::PrintRange::AllPages: break;
    case platform::PrintRange::PageNums:
        scope.kind = TQxRichEdit::TPrintScope::Kind::PageNums;
        scope.FromPage = PrintDialog1.fromPage;
        scope.ToPage = PrintDialog1.toPage;
        break;
    case platform::PrintRange::Selection: scope.kind = TQxRichEdit::TPrintScope::Kind::Selection; break;
    }
    // A file named in the dialog receives this job; nothing asks for it again.
    const platform::PdfOutputFileScope file(printer, PrintDialog1.printToFile ? PrintDialog1.outputFile : QString());
    editor->PrintDocument(windowTitle(), scope);
    editor->setFocus();
}

namespace {

// The page-setup dialog's units (hundredths of a millimetre or thousandths of an inch) per twip.
double dialogUnitsPerTwip(platform::MeasureUnits units) {
    return units == platform::MeasureUnits::HundredthsOfMillimetre ? 2540.0 / 1440.0 : 1000.0 / 1440.0;
}

// A margin as the dialog shows it: to its tenth of a millimetre or hundredth of an inch, so that
// 25 mm kept in whole twips shows as 25 mm again.
int toDialog(int twips, double perTwip) {
    return qRound(twips * perTwip / 10) * 10;
}

}  // namespace

void TMainform::vzhledstrnky1Click() {
    platform::Printer& printer = platform::printer();
    printer.Handle();  // without a printer: "There is no default printer currently selected"
    // The dialog shows the document's page: its paper, orientation and margins.
    richedit::Engine& engine = editor->HandleNeeded();
    const richedit::PageSettings page = engine.pageSettings();
    platform::PageSetupState& state = PageSetupDialog1;
    state.printer = printer.Setup();
    QSizeF paper(page.paperWidth / 20.0, page.paperHeight / 20.0);  // points
    state.printer.orientation = page.landscape || paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (paper.width() > paper.height()) paper.transpose();  // a paper size names the sheet upright
    state.printer.pageSize = QPageSize(paper, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    const double perTwip = dialogUnitsPerTwip(state.units);
    int* shown[4] = {&state.marginLeft, &state.marginTop, &state.marginRight, &state.marginBottom};
    const int kept[4] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    for (int i = 0; i < 4; ++i) *shown[i] = toDialog(kept[i], perTwip);
    if (platform::dialogs().pageSetup(this, state)) {
        printer.ApplySetup(state.printer);
        richedit::PageSettings chosen = page;
        QSizeF size = state.printer.pageSize.size(QPageSize::Point);
        chosen.landscape = state.printer.orientation == QPageLayout::Landscape;
        if (chosen.landscape) size.transpose();
        // Values the user left as shown stay as the document had them.
        if (qAbs(qRound(size.width() * 20) - page.paperWidth) > 20 || qAbs(qRound(size.height() * 20) - page.paperHeight) > 20) {
            chosen.paperWidth = qRound(size.width() * 20);
            chosen.paperHeight = qRound(size.height() * 20);
        }
        int* margins[4] = {&chosen.marginLeft, &chosen.marginTop, &chosen.marginRight, &chosen.marginBottom};
        for (int i = 0; i < 4; ++i)
            if (*shown[i] != toDialog(kept[i], perTwip)) *margins[i] = qRound(*shown[i] / perTwip);
        if (!(chosen == page)) {
            engine.setPageSettings(chosen);
            editor->SetModified(true);
        }
    }
    editor->setFocus();
}

void TMainform::NhledPedTiskem1Click() {
    TfrmMain form(editor, this);
    frmMain = &form;
    // A failure while the pages are built (no printer) takes the unexpected-error path; the window
    // still opens, with what it has.
    if (platform::Application* application = platform::Application::instance())
        application->guarded(&form, [&form] { form.FormCreate(); });
    else
        form.FormCreate();
    form.exec();
    frmMain = nullptr;
}
