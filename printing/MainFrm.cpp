// The print-preview window.
#include "printing/MainFrm.h"

#include "editing/QxRichEdit.h"
#include "platform/dialogs/dialogs.h"
#include "platform/printer/printer.h"
#include "platform/profile/profilefile.h"
#include "platform/profile/windowgeometry.h"
#include "platform/richedit/engine.h"
#include "platform/shell.h"
#include "printing/QxPrvwDoc.h"
#include "printing/QxPrvwRender.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// The profile that holds this window's geometry. It is read on the first activation and written on
// close, and the name is joined to configDir() without adding a separator.
QString ConfigFile() {
    return platform::configDir() + QStringLiteral("prev.cfg");
}

}  // namespace

// Names the widget and records it in components_, whose order BuildPreviewMenu follows for the
// Preview submenu. Returning the widget lets creating, naming and recording happen in one
// expression.
template <typename T>
T* TfrmMain::component(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    components_.push_back(widget);
    return widget;
}

// Builds the window in layout order: menu bar, hidden editor, preview panel, options panel, status
// bar. Both renderers are bound to pd, and the control renderer is pointed at the main editor. The
// values in the up-downs reach pd only later, in FormCreate.
TfrmMain::TfrmMain(TQxRichEdit* document, QWidget* owner) : QDialog(owner), document_(document) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Náhled před tiskem"));
    setMinimumSize(620, 400);
    setFont(QFont(QStringLiteral("MS Shell Dlg 2"), 8));
    setBackgroundRole(QPalette::Button);
    resize(969, 623);
    // Centred on the desktop until the stored geometry applies.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    // The menu bar sits above all of the layout's items rather than being one of them.
    layout->setMenuBar(MainMenu1);

    // Behind the panel, never shown and never filled: the renderer works on the main editor itself.
    reOriginal = component(new TQxRichEdit(this), "reOriginal");
    reOriginal->setFont(QFont(QStringLiteral("Courier New"), 10));
    reOriginal->hide();

    Panel1 = component(new QFrame(this), "Panel1");
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    pd = component(new TQxPreviewControl(Panel1), "pd");
    panelLayout->addWidget(pd);
    // Stretch factor 1 gives the preview all the height that the options panel and the status bar
    // leave free.
    layout->addWidget(Panel1, 1);

    buildOptionsPanel();
    layout->addWidget(pnlBottom);
    // Hidden to match the Options menu item, which starts unticked; ticking it shows the panel.
    pnlBottom->hide();

    StatusBar1 = component(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // Widths are in pixels. The third panel gets stretch 1 and so absorbs the rest of the bar's
    // width. PreviewChange writes the page count into panel 0.
    const int widths[3] = {200, 150, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    layout->addWidget(StatusBar1);

    // The text renderer that RenderDocument drives. It is bound to pd here and bound again on
    // every render.
    QxRTF = new TQxPreviewRenderQxRichEdit(this);
    QxRTF->setObjectName(QStringLiteral("QxRTF"));
    QxRTF->SetPrintPreview(pd);
    QxPreviewRenderControl1 = new TQxPreviewRenderControl(this);
    QxPreviewRenderControl1->setObjectName(QStringLiteral("QxPreviewRenderControl1"));
    QxPreviewRenderControl1->SetPrintPreview(pd);
    QxPreviewRenderControl1->SetControl(document_);

    // The window's own initial state of the preview.
    pd->BeginUpdate();
    // Page-width scale and one row at first. FormCreate later copies the rows, columns, shadow and
    // scale from the up-downs.
    pd->Options().SetScaleMode(TQxPreviewScaleMode::smPageWidth);
    pd->Options().SetRows(1);
    pd->EndUpdate();
}

TfrmMain::~TfrmMain() = default;

// Only the Soubor menu goes on the bar. View1's page commands are also added to the window itself,
// while Options1's items get no shortcut and are not added to the window.
void TfrmMain::buildMenus() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = MainMenu1->addMenu(QStringLiteral("Soubor"));
    file->setObjectName(QStringLiteral("File1"));
    Print1 = file->addAction(QStringLiteral("Tisk..."), this, &TfrmMain::Print1Click);
    Print1->setObjectName(QStringLiteral("Print1"));
    Print1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Printer1 = file->addAction(QStringLiteral("Nastavení tisku..."), this, &TfrmMain::Printer1Click);
    Printer1->setObjectName(QStringLiteral("Printer1"));
    Printer1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    file->addSeparator();
    // The options panel (scale mode, columns and rows) is hidden at first; here it can be shown.
    mnuOptionsPanel = file->addAction(QStringLiteral("Možnosti zobrazení"));
    mnuOptionsPanel->setObjectName(QStringLiteral("mnuOptionsPanel"));
    mnuOptionsPanel->setCheckable(true);
    connect(mnuOptionsPanel, &QAction::toggled, this, [this](bool on) { pnlBottom->setVisible(on); });

    // Hidden menus: not on the bar, but their shortcuts work through the window.
    View1 = new QMenu(QStringLiteral("View"), this);
    View1->setObjectName(QStringLiteral("View1"));
    // Adds one page command to View1 and to the window. It returns the action so that each command
    // is kept in its member; the handler takes no arguments.
    const auto viewItem = [this](const char* name, const QString& caption, QKeyCombination key, void (TfrmMain::*handler)()) {
        QAction* action = View1->addAction(caption, this, handler);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(key));
        addAction(action);
        return action;
    };
    First1 = viewItem("First1", QStringLiteral("First"), Qt::CTRL | Qt::Key_Home, &TfrmMain::First1Click);
    Previous1 = viewItem("Previous1", QStringLiteral("Previous"), Qt::CTRL | Qt::Key_PageUp, &TfrmMain::Previous1Click);
    Next1 = viewItem("Next1", QStringLiteral("Next"), Qt::CTRL | Qt::Key_PageDown, &TfrmMain::Next1Click);
    Last1 = viewItem("Last1", QStringLiteral("Last"), Qt::CTRL | Qt::Key_End, &TfrmMain::Last1Click);
    View1->addSeparator();
    // Filled by BuildPreviewMenu with one entry for the window and one for each recorded
    // component.
    mnuPreview = View1->addMenu(QStringLiteral("Preview"));
    mnuPreview->setObjectName(QStringLiteral("mnuPreview"));

    Options1 = new QMenu(QStringLiteral("Options"), this);
    Options1->setObjectName(QStringLiteral("Options1"));
    mnuMargins = Options1->addAction(QStringLiteral("Margins"), this, &TfrmMain::mnuMarginsClick);
    mnuMargins->setObjectName(QStringLiteral("mnuMargins"));
    mnuMargins->setCheckable(true);
    mnuMargins->setChecked(true);
    // Kept ticked but invisible: FormCreate reads the tick into the draw-margins option, and
    // PreviewChange writes the option back into it.
    mnuMargins->setVisible(false);
    Clear1 = Options1->addAction(QStringLiteral("Clear"), this, &TfrmMain::Clear1Click);
    Clear1->setObjectName(QStringLiteral("Clear1"));
}

// Appends a label, a line edit and a spin box to the panel's row and keeps the edit and the spin
// box in step. edit is an out parameter, so the caller's member is set before the connections copy
// the pointer.
QSpinBox* TfrmMain::addUpDown(QLineEdit*& edit, const char* editName, const char* name, const QString& label, int minimum,
                              int maximum, int position, void (TfrmMain::*handler)()) {
    auto* row = pnlBottom->layout();
    row->addWidget(new QLabel(label, pnlBottom));
    edit = component(new QLineEdit(pnlBottom), editName);
    QSpinBox* upDown = component(new QSpinBox(pnlBottom), name);
    upDown->setRange(minimum, maximum);
    upDown->setValue(position);
    edit->setText(QString::number(position));
    row->addWidget(edit);
    row->addWidget(upDown);
    connect(upDown, &QSpinBox::valueChanged, edit, [shown = edit](int value) { shown->setText(QString::number(value)); });
    // A number typed into the edit moves its up-down (within its range); anything else is put back.
    connect(edit, &QLineEdit::editingFinished, upDown, [typed = edit, upDown] {
        // Text that is not a number reads as 0. In Cols (range 1 to 100) that becomes 1, and "250"
        // becomes 100. A value that differs from the current one also reaches the handler through
        // valueChanged.
        upDown->setValue(typed->text().toInt());
        typed->setText(QString::number(upDown->value()));
    });
    // Connected after the text update, so the edit already shows the new value when the handler
    // runs.
    connect(upDown, &QSpinBox::valueChanged, this, handler);
    return upDown;
}

// Ranges and starting values: columns and rows run 1 to 100 from 1, shadow -100 to 100 from 4,
// both spacings 0 to 500 from 8, and scale 1 to 500 from 100. Both combos react only to activated,
// so setting their index in code runs no handler.
void TfrmMain::buildOptionsPanel() {
    pnlBottom = component(new QFrame(this), "pnlBottom");
    pnlBottom->setFixedHeight(55);
    // The layout installs itself on pnlBottom. addUpDown reaches it through pnlBottom->layout(),
    // so it must exist before the first call.
    new QHBoxLayout(pnlBottom);
    udCols = addUpDown(edCols, "edCols", "udCols", QStringLiteral("Cols"), 1, 100, 1, &TfrmMain::udColsClick);
    udRows = addUpDown(edRows, "edRows", "udRows", QStringLiteral("Rows"), 1, 100, 1, &TfrmMain::udRowsClick);
    udShadowWidth = addUpDown(edShadow, "edShadow", "udShadowWidth", QStringLiteral("Shadow"), -100, 100, 4,
                              &TfrmMain::udShadowWidthClick);
    udHorzSpacing = addUpDown(edHorz, "edHorz", "udHorzSpacing", QStringLiteral("Horz"), 0, 500, 8, &TfrmMain::udHorzSpacingClick);
    udVertSpacing = addUpDown(edVert, "edVert", "udVertSpacing", QStringLiteral("Vert"), 0, 500, 8, &TfrmMain::udVertSpacingClick);
    udZoom = addUpDown(edScale, "edScale", "udZoom", QStringLiteral("Scale"), 1, 500, 100, &TfrmMain::udZoomClick);
    cbPreview = component(new QComboBox(pnlBottom), "cbPreview");
    cbPreview->addItems({QStringLiteral("Screen"), QStringLiteral("Printer")});
    // Nothing is chosen until FormCreate picks Printer and calls cbPreviewChange itself.
    cbPreview->setCurrentIndex(-1);
    connect(cbPreview, &QComboBox::activated, this, &TfrmMain::cbPreviewChange);
    cbScaleMode = component(new QComboBox(pnlBottom), "cbScaleMode");
    // The item order follows TQxPreviewScaleMode. The index is cast to the mode and back in
    // cbScaleModeChange, FormCreate and PreviewChange.
    cbScaleMode->addItems({QStringLiteral("Full Page"), QStringLiteral("Page Width"), QStringLiteral("Use Scale"),
                           QStringLiteral("Use Auto Scale"), QStringLiteral("Use Cols and Rows")});
    connect(cbScaleMode, &QComboBox::activated, this, &TfrmMain::cbScaleModeChange);
    pnlBottom->layout()->addWidget(cbPreview);
    pnlBottom->layout()->addWidget(cbScaleMode);
}

// ---- creation -------------------------------------------------------------------------------------

void TfrmMain::FormCreate() {
    // The pages are laid out on the document's own paper, and printed on it unless the user picks
    // another.
    if (document_) {
        platform::Printer& printer = platform::printer();
        printer.ApplySetup(document_->WithDocumentPaper(printer.Setup()));
    }
    pd->setFocusPolicy(Qt::StrongFocus);
    pd->BeginUpdate();
    pd->OnChange = [this](QObject*) { PreviewChange(); };
    // If a step throws, the catch ends the update before rethrowing, so pd never stays in update
    // mode.
    try {
        pd->Options().SetDrawMargins(mnuMargins->isChecked());
        pd->Options().SetRows(std::uint32_t(udRows->value()));
        pd->Options().SetCols(std::uint32_t(udCols->value()));
        pd->Options().Shadow().SetOffset(udShadowWidth->value());
        pd->Options().SetScale(std::uint32_t(udZoom->value()));
        pd->OnAfterScroll = [](QObject*) {};
        pd->OnScrollHint = [this](QObject*, int position, QString& hint) { PreviewScrollHint(position, hint); };
        // Setting the index raises no activated, so the handler is called directly; it also
        // renders the document into the preview.
        cbPreview->setCurrentIndex(1);
        cbPreviewChange();
        // Only shows the page-width mode that the constructor gave pd; no mode is set on pd here.
        cbScaleMode->setCurrentIndex(int(TQxPreviewScaleMode::smPageWidth));
    } catch (...) {
        pd->EndUpdate();
        throw;
    }
    pd->EndUpdate();
    // Built last, after every component has been recorded.
    BuildPreviewMenu();
}

// Chooses the device the pages are laid out for. Screen (0) drops the printer reference and sizes
// the sheet from the document's paper. Printer (1) takes the printer's handle. With no choice, the
// device is left as it is. In every case the margins are then raised to at least half an inch and
// the document is rendered again.
void TfrmMain::cbPreviewChange() {
    TQxDeviceInfo& device = pd->DeviceInfo();
    switch (cbPreview->currentIndex()) {
    case 0:
        device.SetReferenceHandle(nullptr);
        // Without a device the sheets are still the document's paper, turned as the document is.
        if (document_) {
            const richedit::PageSettings page = document_->HandleNeeded().pageSettings();
            // Sizes are in twentieths of a point: 12240 × 15840 gives a 612 × 792 point sheet.
            QSizeF sheet(page.paperWidth / 20.0, page.paperHeight / 20.0);  // points
            const bool landscape = document_->WithDocumentPaper(platform::PrinterSetup{}).orientation == QPageLayout::Landscape;
            // The stored size may not match the orientation. A landscape document with a 612 × 792
            // sheet is turned to 792 × 612, while a sheet already wider than tall is left as it
            // is.
            if (landscape != (sheet.width() > sheet.height())) sheet.transpose();
            device.SetDefaultsForSheet(sheet);
        }
        break;
    case 1: device.SetReferenceHandle(platform::printer().Handle()); break;
    default: break;
    }
    // At least half an inch of every sheet stays outside the print rectangle.
    device.SetOffsetLeft(std::uint32_t(std::max<qint64>(device.InchToXPixels(0.5), device.OffsetLeft())));
    // The larger value is taken as qint64 before the cast back to unsigned. If half an inch is 300
    // pixels, an offset of 120 becomes 300 and an offset of 400 stays 400.
    device.SetOffsetRight(std::uint32_t(std::max<qint64>(device.InchToXPixels(0.5), device.OffsetRight())));
    device.SetOffsetTop(std::uint32_t(std::max<qint64>(device.InchToYPixels(0.5), device.OffsetTop())));
    device.SetOffsetBottom(std::uint32_t(std::max<qint64>(device.InchToYPixels(0.5), device.OffsetBottom())));
    RenderDocument();
}

// Only a real choice is applied; the index maps straight onto TQxPreviewScaleMode.
void TfrmMain::cbScaleModeChange() {
    if (cbScaleMode->currentIndex() >= 0) pd->Options().SetScaleMode(TQxPreviewScaleMode(cbScaleMode->currentIndex()));
}

void TfrmMain::RenderDocument() {
    // The editor and the preview are attached again before each build, so the renderer always
    // works on the current document_ and pd.
    QxRTF->SetRichEdit(document_);
    QxRTF->SetPrintPreview(pd);
    QxRTF->CreatePreview(false);
}

// Copies pd's options back into the controls after pd changes. The blockers stop the up-downs' and
// the combo's signals, so the option setters are not re-entered. They also keep the edits from
// being rewritten, which is why the loop below updates the edits after the blockers end.
void TfrmMain::PreviewChange() {
    {
        const QSignalBlocker blockCols(udCols), blockRows(udRows), blockShadow(udShadowWidth), blockZoom(udZoom),
            blockHorz(udHorzSpacing), blockVert(udVertSpacing), blockMode(cbScaleMode);
        TQxPreviewPageOptions& options = pd->Options();
        udCols->setValue(int(options.Cols()));
        udRows->setValue(int(options.Rows()));
        udShadowWidth->setValue(options.Shadow().Offset());
        udZoom->setValue(int(options.Scale()));
        mnuMargins->setChecked(options.DrawMargins());
        cbScaleMode->setCurrentIndex(int(options.ScaleMode()));
        udHorzSpacing->setValue(int(options.HorzSpacing()));
        udVertSpacing->setValue(int(options.VertSpacing()));
    }
    // The edits beside the up-downs show their positions, as the up-downs' own changes do.
    for (const auto& [edit, upDown] : {std::pair{edCols, udCols}, {edRows, udRows}, {edShadow, udShadowWidth}, {edScale, udZoom},
                                       {edHorz, udHorzSpacing}, {edVert, udVertSpacing}})
        edit->setText(QString::number(upDown->value()));
    // Shows, for example, "12 pages".
    StatusPanels[0]->setText(QStringLiteral("%1 pages").arg(pd->PageCount()));
}

void TfrmMain::PreviewScrollHint(int, QString& AHint) {
    // Pages are numbered by rows. The first page in top row r is r × columns + 1, so with 3
    // columns and top row 2 the hint reads "Page 7".
    AHint = QStringLiteral("Page %1").arg(pd->TopRow() * int(pd->Options().Cols()) + 1);
}

// ---- menu commands --------------------------------------------------------------------------------

void TfrmMain::Print1Click() {
    platform::Printer& printer = platform::printer();
    printer.Handle();  // without a printer this fails as the preview's creation did
    PrintDialog1.printer = printer.Setup();
    PrintDialog1.range = platform::PrintRange::AllPages;
    const int pages = pd->PageCount();
    if (pages == 0) {
        platform::dialogs().message(this, QStringLiteral("Není co tisknout."));
        return;
    }
    PrintDialog1.allowPageNums = true;
    PrintDialog1.fromPage = 1;
    PrintDialog1.toPage = pages;
    // A long document's last pages must stay reachable in the page fields.
    PrintDialog1.maxPage = std::max(100, pages);
    if (!platform::dialogs().print(this, PrintDialog1)) return;
    // The setup from before the dialog, kept to tell whether the user changed the paper or the
    // orientation.
    const platform::PrinterSetup shown = printer.Setup();
    printer.ApplySetup(PrintDialog1.printer);
    // Pages laid out for one paper are laid out again for another paper chosen in the dialog, so that
    // nothing is cut off or left over; the preview then shows what was printed.
    if (!shown.pageSize.isEquivalentTo(PrintDialog1.printer.pageSize) || shown.orientation != PrintDialog1.printer.orientation)
        cbPreviewChange();
    // Prints the pages that pd holds, so the new layout above must be done before this.
    TQxPreviewPrinter previewPrinter;
    previewPrinter.Assign(PrintDialog1);
    previewPrinter.SetPrinter(&printer);
    previewPrinter.SetPrintPreview(pd);
    // A file named in the dialog receives this job; nothing asks for it again.
    const platform::PdfOutputFileScope file(printer, PrintDialog1.printToFile ? PrintDialog1.outputFile : QString());
    previewPrinter.Print();
}

void TfrmMain::Printer1Click() {
    platform::Printer& printer = platform::printer();
    printer.Handle();
    platform::PrinterSetup setup = printer.Setup();
    // The setup is applied only if the dialog is accepted, but the pages are laid out again either
    // way.
    if (platform::dialogs().printerSetup(this, setup)) printer.ApplySetup(setup);
    cbPreviewChange();
}

// This and the next three commands only forward to pd's page navigation and are reached through
// the window shortcuts.
void TfrmMain::First1Click() {
    pd->First();
}

void TfrmMain::Previous1Click() {
    pd->Prior();
}

void TfrmMain::Next1Click() {
    pd->Next();
}

void TfrmMain::Last1Click() {
    pd->Last();
}

void TfrmMain::mnuMarginsClick() {
    // The action has toggled its tick already.
    pd->Options().SetDrawMargins(mnuMargins->isChecked());
}

// Empties the preview and the hidden editor; the main editor is not touched.
void TfrmMain::Clear1Click() {
    pd->Clear();
    reOriginal->Clear();
}

// Applies the value and then shows the value pd kept. The blocker keeps this write-back from
// calling the handler again. The five handlers that follow work the same way.
void TfrmMain::udColsClick() {
    pd->Options().SetCols(std::uint32_t(udCols->value()));
    const QSignalBlocker block(udCols);
    udCols->setValue(int(pd->Options().Cols()));
}

void TfrmMain::udRowsClick() {
    pd->Options().SetRows(std::uint32_t(udRows->value()));
    const QSignalBlocker block(udRows);
    udRows->setValue(int(pd->Options().Rows()));
}

void TfrmMain::udShadowWidthClick() {
    pd->Options().Shadow().SetOffset(udShadowWidth->value());
    const QSignalBlocker block(udShadowWidth);
    udShadowWidth->setValue(pd->Options().Shadow().Offset());
}

void TfrmMain::udZoomClick() {
    pd->Options().SetScale(std::uint32_t(udZoom->value()));
    const QSignalBlocker block(udZoom);
    udZoom->setValue(int(pd->Options().Scale()));
}

void TfrmMain::udHorzSpacingClick() {
    pd->Options().SetHorzSpacing(std::uint32_t(udHorzSpacing->value()));
    const QSignalBlocker block(udHorzSpacing);
    udHorzSpacing->setValue(int(pd->Options().HorzSpacing()));
}

void TfrmMain::udVertSpacingClick() {
    pd->Options().SetVertSpacing(std::uint32_t(udVertSpacing->value()));
    const QSignalBlocker block(udVertSpacing);
    udVertSpacing->setValue(int(pd->Options().VertSpacing()));
}

// ---- the Preview submenu --------------------------------------------------------------------------

void TfrmMain::BuildPreviewMenu() {
    // Cleared first, so calling this again does not add the entries a second time.
    mnuPreview->clear();
    // Each entry is captioned with the control's object name and renders that control into the
    // preview. The window comes first, then components_ in creation order.
    const auto addEntry = [this](QWidget* control) {
        QAction* entry = mnuPreview->addAction(control->objectName());
        connect(entry, &QAction::triggered, this, [this, control] { Control1Click(control); });
    };
    addEntry(this);
    for (QWidget* control : components_) addEntry(control);
}

void TfrmMain::Control1Click(QWidget* control) {
    // A renderer of its own, on the stack and bound to pd only for this call. The preview moves to
    // its first page before the control is drawn.
    TQxPreviewRenderControl renderer;
    pd->First();
    renderer.SetPrintPreview(pd);
    renderer.SetControl(control);
    renderer.CreatePreview(false);
}

// ---- geometry -------------------------------------------------------------------------------------

void TfrmMain::changeEvent(QEvent* event) {
    // Reacts only to gaining activation; losing it sends ActivationChange as well.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    QDialog::changeEvent(event);
}

void TfrmMain::FormActivate() {
    // Later activations keep the size the user gave the window.
    if (geometryLoaded_) return;
    geometryLoaded_ = true;
    LoadWindowGeometry();
}

void TfrmMain::LoadWindowGeometry() {
    const platform::ProfileFile profile(ConfigFile());
    platform::applyWindowGeometry(*this, platform::readWindowGeometry(profile, {623, 969}));
}

// Accepting, rejecting and closing all end here, so the geometry is saved here. FormClose's flag
// limits this to one save.
void TfrmMain::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmMain::FormClose() {
    if (closed_) return;
    closed_ = true;
    SaveWindowGeometry();
}

void TfrmMain::SaveWindowGeometry() {
    // The configuration folder is created first, since the profile may be the first file in it. A
    // failed write or flush is reported in a message, not thrown.
    platform::makeConfigDir();
    platform::ProfileFile profile(ConfigFile());
    if (!platform::writeWindowGeometry(profile, *this) || !profile.flush())
        platform::dialogs().message(this, QStringLiteral("Nelze uložit konfiguraci"));
}
