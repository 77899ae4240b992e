// The settings dialog: its window, its four tabs and what it reads when it is created and shown.
#include "settings/nastprog.h"

#include "editing/QxParaAttributes.h"
#include "editing/QxRichEdit.h"
#include "editing/QxTextAttributes.h"
#include "platform/colorvalue.h"
#include "platform/widgets/colorbutton.h"
#include "platform/widgets/folderfield.h"
#include "platform/widgets/fontnamebox.h"
#include "platform/widgets/spinfields.h"
#include "settings/underlinelist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

// Points at the settings dialog while it exists. ShowSettingsDialog sets it, and the destructor
// resets it only if it still points at that dialog.
Tnastaveni* nastaveni = nullptr;

namespace {

// A group in the tooltip colour with a navy bold caption, its controls in a grid.
QGroupBox* Group(const QString& caption, QWidget* parent, QGridLayout*& grid) {
    // The caller receives the grid through the reference parameter, adds its controls to it, and
    // finds the box again through the grid's parentWidget. The background is the tooltip colour
    // resolved against the box's palette.
    auto* box = new QGroupBox(caption, parent);
    const QColor back = platform::resolveColor(platform::clInfoBk, box->palette());
    box->setStyleSheet(QStringLiteral("QGroupBox { background-color: %1; border: 1px solid gray; margin-top: 7px; }"
                                      "QGroupBox::title { subcontrol-origin: margin; left: 8px; color: #000080;"
                                      " font-weight: bold; }")
                           .arg(back.name()));
    grid = new QGridLayout(box);
    // The top margin of 14 leaves room for the caption, which the style sheet draws inside a 7 px
    // top margin.
    grid->setContentsMargins(8, 14, 8, 8);
    return box;
}

QLabel* Label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

Tnastaveni::Tnastaveni(SettingsHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("nastaveni"));
    setWindowTitle(QStringLiteral("Nastavení Programu"));
    // Only the close box: without the customize hint the desktop adds its own minimise and maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPixelSize(11);
    setFont(face);
    // The dialog and its controls use fixed pixel geometry rather than a top-level layout.
    setFixedSize(419, 393);

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    PageControl1->setGeometry(8, 8, 401, 321);
    // The tabs are added in the order whose indices SettingsPage uses, with general at 0,
    // paragraph at 2 and font at 3.
    PageControl1->addTab(buildGeneralTab(), QStringLiteral("Obecné"));
    PageControl1->addTab(buildViewTab(), QStringLiteral("Zobrazení"));
    PageControl1->addTab(buildParagraphTab(), QStringLiteral("Odstavce"));
    PageControl1->addTab(buildFontTab(), QStringLiteral("Písmo"));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        // The font values are read from the preview each time the font tab becomes current,
        // including when execOnPage opens the dialog on it.
        if (page == 3) TabSheet3Show();
    });

    f2ok = Named(new QPushButton(QStringLiteral("OK"), this), "f2ok");
    f2ok->setGeometry(240, 344, 75, 25);
    f2ok->setDefault(true);
    f2storno = Named(new QPushButton(QStringLiteral("Storno"), this), "f2storno");
    f2storno->setGeometry(328, 344, 75, 25);
    // Storno never becomes the default button, so Enter stays with OK.
    f2storno->setAutoDefault(false);
    connect(f2ok, &QPushButton::clicked, this, &Tnastaveni::f2okClick);
    connect(f2storno, &QPushButton::clicked, this, &Tnastaveni::f2stornoClick);

    // FormCreate fills controls that all exist by now. The Enter filter is installed last so that
    // it reaches every child built above; any child created after this point is not filtered.
    FormCreate();
    confirmWithEnterEverywhere();
}

// Enter confirms the dialog wherever the focus is, also in fields that would take it for themselves
// (an editable list, the preview); the other buttons answer only to a click or Space.
void Tnastaveni::confirmWithEnterEverywhere() {
    // With autoDefault off, no other button becomes the default when it gets focus.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button != f2ok) button->setAutoDefault(false);
    // The dialog filters the events of every child widget, so a key is seen before the focused
    // field handles it.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

bool Tnastaveni::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return, or Enter on the keypad, counts only with no modifier besides the keypad flag.
        // For example, Shift+Return passes through to the field.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const auto* widget = qobject_cast<QWidget*>(watched);
        // An open drop-down list is a window of its own: there Enter picks the item.
        if (enter && widget && widget->window() == this) {
            // The key is consumed after OK is clicked, so the field never receives it.
            f2ok->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

Tnastaveni::~Tnastaveni() {
    // Another dialog may have replaced the global pointer since this one was created, so only a
    // pointer to this dialog is cleared.
    if (nastaveni == this) nastaveni = nullptr;
}

// The grid rows hold the two shortcut buttons (rows 0 and 1), autosave in minutes (2), the
// recovery interval in seconds (3), the undo count (4), and the save folder label and field (5 and
// 6).
QWidget* Tnastaveni::buildGeneralTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QGridLayout* g = nullptr;
    layout->addWidget(Group(QStringLiteral("Standardní úpravy"), page, g));
    QWidget* box = g->parentWidget();
    plocha = Named(new QPushButton(QStringLiteral("Vytvoří zástupce na ploše"), box), "plocha");
    start = Named(new QPushButton(QStringLiteral("Vytvoří zástupce v nabídce start"), box), "start");
    autosavecheck = Named(new QCheckBox(QStringLiteral("Automaticky ukládat po :"), box), "autosavecheck");
    SpinEdit1 = Named(new platform::IntSpinField(1, 60, 1, box), "SpinEdit1");
    // Seconds between recovery copies of unsaved work; 0 writes none.
    obnova = Named(new platform::IntSpinField(0, 3600, 60, box), "obnova");
    zpetkrat = Named(new platform::IntSpinField(1, 10000, 1, box), "zpetkrat");
    Umistenislozky = Named(new platform::FolderField(box), "Umistenislozky");
    Umistenislozky->setPrompt(QStringLiteral("Vyberte složku do které se mají ukládat vaše soubory"));
    Umistenislozky->setToolTip(QStringLiteral("Nastaví místo kde se budou ukládat vaše dokumenty"));
    g->addWidget(plocha, 0, 0, 1, 3);
    g->addWidget(start, 1, 0, 1, 3);
    g->addWidget(autosavecheck, 2, 0);
    g->addWidget(SpinEdit1, 2, 1);
    g->addWidget(Label(QStringLiteral("Minutách"), box), 2, 2);
    g->addWidget(Label(QStringLiteral("Záloha pro obnovu po každých"), box), 3, 0);
    g->addWidget(obnova, 3, 1);
    g->addWidget(Label(QStringLiteral("s"), box), 3, 2);
    g->addWidget(Label(QStringLiteral("Nastavení počtu položek Zpět"), box), 4, 0);
    g->addWidget(zpetkrat, 4, 1);
    g->addWidget(Label(QStringLiteral("Krát"), box), 4, 2);
    g->addWidget(Label(QStringLiteral("Umístění ukládaných souborů"), box), 5, 0, 1, 3);
    g->addWidget(Umistenislozky, 6, 0, 1, 3);
    layout->addStretch();
    // Only the shortcut buttons act at once. The other fields are filled by FormShow.
    connect(plocha, &QPushButton::clicked, this, &Tnastaveni::plochaClick);
    connect(start, &QPushButton::clicked, this, &Tnastaveni::startClick);
    return page;
}

// These checkboxes have no connections. FormShow sets them from the host each time the dialog is
// shown.
QWidget* Tnastaveni::buildViewTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QGridLayout* g = nullptr;
    layout->addWidget(Group(QStringLiteral("Zobrazení"), page, g));
    QWidget* box = g->parentWidget();
    zalomeniradku = Named(new QCheckBox(QStringLiteral("Zalomení řádků"), box), "zalomeniradku");
    stavovyradek = Named(new QCheckBox(QStringLiteral("Stavový řádek"), box), "stavovyradek");
    Pravitko = Named(new QCheckBox(QStringLiteral("Pravítko"), box), "Pravitko");
    g->addWidget(zalomeniradku, 0, 0);
    g->addWidget(stavovyradek, 1, 0);
    g->addWidget(Pravitko, 2, 0);
    pravopis = Named(new QCheckBox(QStringLiteral("Kontrolovat pravopis"), box), "pravopis");
    g->addWidget(pravopis, 3, 0);
    layout->addStretch();
    return page;
}

QWidget* Tnastaveni::buildParagraphTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    QGridLayout* g = nullptr;
    layout->addWidget(Group(QStringLiteral("Obecné"), page, g));
    QWidget* box = g->parentWidget();
    zarovnaniob = Named(new QComboBox(box), "zarovnaniob");
    // The item order matches the alignment indices that FormCreate sets: 0 for left, 1 for centre,
    // 2 for right and 3 for justify.
    zarovnaniob->addItems({QStringLiteral("Vlevo"), QStringLiteral("Na střed"), QStringLiteral("Vpravo"), QStringLiteral("Do bloku")});
    g->addWidget(Label(QStringLiteral("Zarovnání"), box), 0, 0);
    g->addWidget(zarovnaniob, 0, 1);
    g->setColumnStretch(2, 1);

    layout->addWidget(Group(QStringLiteral("Odsazení"), page, g));
    box = g->parentWidget();
    zlevaod = Named(new platform::DecimalSpinField(0.1, box), "zlevaod");
    zpravaod = Named(new platform::DecimalSpinField(0.1, box), "zpravaod");
    // Wide enough for the longest value they show, 15 significant digits after "1,".
    const int indentWidth = zlevaod->fontMetrics().horizontalAdvance(QStringLiteral("-1,46666666666667")) + 40;
    zlevaod->setMinimumWidth(indentWidth);
    zpravaod->setMinimumWidth(indentWidth);
    g->addWidget(Label(QStringLiteral("Zleva :"), box), 0, 0);
    g->addWidget(zlevaod, 0, 1);
    g->addWidget(Label(QStringLiteral("cm."), box), 0, 2);
    g->addWidget(Label(QStringLiteral("Zprava :"), box), 1, 0);
    g->addWidget(zpravaod, 1, 1);
    g->addWidget(Label(QStringLiteral("cm."), box), 1, 2);
    g->setColumnStretch(3, 1);

    layout->addWidget(Group(QStringLiteral("Mezery"), page, g));
    box = g->parentWidget();
    predm = Named(new platform::IntSpinField(0, 32, 6, box), "predm");
    zam = Named(new platform::IntSpinField(0, 32, 6, box), "zam");
    radkovanim = Named(new QComboBox(box), "radkovanim");
    // The item index is the line spacing rule that FormCreate selects, from 0 to 5.
    radkovanim->addItems({QStringLiteral("Jednoduché"), QStringLiteral("1,5 řádků"), QStringLiteral("Dvojité"),
                          QStringLiteral("Nejméně"), QStringLiteral("Přesně"), QStringLiteral("Násobky")});
    vyskam = Named(new platform::IntSpinField(0, 0, 1, box), "vyskam");
    g->addWidget(Label(QStringLiteral("Před :"), box), 0, 0);
    g->addWidget(predm, 0, 1);
    g->addWidget(Label(QStringLiteral("b."), box), 0, 2);
    g->addWidget(Label(QStringLiteral("Řádkování:"), box), 0, 3);
    g->addWidget(radkovanim, 0, 4);
    g->addWidget(Label(QStringLiteral("Za :"), box), 1, 0);
    g->addWidget(zam, 1, 1);
    g->addWidget(Label(QStringLiteral("b."), box), 1, 2);
    g->addWidget(Label(QStringLiteral("Výška:"), box), 1, 3);
    g->addWidget(vyskam, 1, 4);
    layout->addStretch();

    // activated is emitted only on a user's choice, so setCurrentIndex in FormCreate does not run
    // radkovanimChange.
    connect(radkovanim, &QComboBox::activated, this, &Tnastaveni::radkovanimChange);
    return page;
}

QWidget* Tnastaveni::buildFontTab() {
    auto* page = new QWidget;
    // The page uses a grid rather than a vertical box so that Button1 can sit in the second column
    // under the groups.
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(2);
    QGridLayout* g = nullptr;
    // Four groups on one page: tighter than the other tabs, so that every control keeps its height.
    const auto tight = [](QGridLayout* grid) {
        grid->setContentsMargins(6, 10, 6, 4);
        grid->setVerticalSpacing(2);
    };
    layout->addWidget(Group(QStringLiteral("Nastavení Písma"), page, g), 0, 0, 1, 2);
    tight(g);
    QWidget* box = g->parentWidget();
    pismonp = Named(new platform::FontNameBox(box), "pismonp");
    pismonp->setFaceName(QStringLiteral("Arial CE"));
    // Without that face or a substitute, the nearest installed one rather than an empty choice.
    if (pismonp->faceName().isEmpty()) pismonp->setFaceName(QFontInfo(QFont(QStringLiteral("Arial"))).family());
    Stylpisma = Named(new QComboBox(box), "Stylpisma");
    Stylpisma->setEditable(true);
    Stylpisma->addItems({QStringLiteral("Obyčejné"), QStringLiteral("Tučné"), QStringLiteral("Kurzíva"), QStringLiteral("TučnéKurzíva")});
    Stylpisma->setCurrentIndex(0);
    velpisma = Named(new QComboBox(box), "velpisma");
    // The list holds only these sizes. TabSheet3Show selects a listed size only when the preview's
    // height equals one of them.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24}) velpisma->addItem(QString::number(size));
    bpisma = Named(new platform::ColorButton(box), "bpisma");
    bppisma = Named(new platform::ColorButton(box), "bppisma");
    // The background colour button gets the window colour as its automatic choice.
    bppisma->setAutomaticColor(platform::clWindow);
    g->addWidget(Label(QStringLiteral("Písmo:"), box), 0, 0);
    g->addWidget(pismonp, 1, 0);
    g->addWidget(Label(QStringLiteral("Styl:"), box), 0, 1);
    g->addWidget(Stylpisma, 1, 1);
    g->addWidget(Label(QStringLiteral("Výška:"), box), 0, 2);
    g->addWidget(velpisma, 1, 2);
    // Both colours on one line, so that the preview keeps its room.
    auto* colours = new QHBoxLayout;
    colours->addWidget(Label(QStringLiteral("Barva Písma :"), box));
    colours->addWidget(bpisma);
    colours->addSpacing(16);
    colours->addWidget(Label(QStringLiteral("Poz. Písma:"), box));
    colours->addWidget(bppisma);
    colours->addStretch();
    g->addLayout(colours, 2, 0, 1, 3);

    layout->addWidget(Group(QStringLiteral("Styl"), page, g), 1, 0, 1, 2);
    tight(g);
    box = g->parentWidget();
    ComboBox1 = Named(new UnderlineList(box), "ComboBox1");
    CheckBox3 = Named(new QCheckBox(QStringLiteral("Podtržené"), box), "CheckBox3");
    CheckBox4 = Named(new QCheckBox(QStringLiteral("Přeškrtnute"), box), "CheckBox4");
    g->addWidget(Label(QStringLiteral("Styl Podtržení:"), box), 0, 0);
    g->addWidget(ComboBox1, 0, 1);
    g->addWidget(CheckBox3, 1, 0);
    g->addWidget(CheckBox4, 1, 1);
    g->setColumnStretch(2, 1);

    layout->addWidget(Group(QStringLiteral("Náhled"), page, g), 2, 0, 1, 2);
    tight(g);
    box = g->parentWidget();
    nahledpisma = Named(new TQxRichEdit(box), "nahledpisma");
    QFont previewFont(QStringLiteral("MS Sans Serif"));
    previewFont.setPixelSize(11);
    nahledpisma->setFont(previewFont);
    nahledpisma->SetFontColor(platform::clBlack);
    nahledpisma->SetFontCharset(238);  // Central European
    nahledpisma->setMinimumHeight(56);
    g->addWidget(nahledpisma, 0, 0);
    Button1 = Named(new QPushButton(QStringLiteral("Použít Nastavení"), page), "Button1");
    Button1->setAutoDefault(false);
    // Row 2's stretch gives the preview all leftover height, and the apply button sits
    // right-aligned below the groups.
    layout->addWidget(Button1, 3, 1, Qt::AlignRight);
    layout->setRowStretch(2, 1);

    // The lists and checkboxes report only user actions, through activated and clicked. The colour
    // buttons report every change, which is why TabSheet3Show blocks their signals.
    connect(pismonp, &platform::FontNameBox::faceChanged, this, &Tnastaveni::pismonpChange);
    connect(Stylpisma, &QComboBox::activated, this, &Tnastaveni::StylpismaChange);
    connect(velpisma, &QComboBox::activated, this, &Tnastaveni::velpismaChange);
    connect(bpisma, &platform::ColorButton::colorChanged, this, &Tnastaveni::bpismaColorChange);
    connect(bppisma, &platform::ColorButton::colorChanged, this, &Tnastaveni::bppismaColorChange);
    connect(CheckBox3, &QCheckBox::clicked, this, &Tnastaveni::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::clicked, this, &Tnastaveni::CheckBox4Click);
    connect(ComboBox1, &QComboBox::activated, this, &Tnastaveni::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &Tnastaveni::Button1Click);
    return page;
}

// The underline list is filled but stays disabled. The preview gets four centred lines and is then
// marked unmodified. The paragraph fields are loaded from the main editor's current paragraph.
void Tnastaveni::FormCreate() {
    FillUnderlineList(*ComboBox1);
    ComboBox1->setEnabled(false);

    // The preview starts from the dialog's font with the face of the font list.
    if (!pismonp->faceName().isEmpty()) {
        QFont font = nahledpisma->font();
        font.setFamily(pismonp->faceName());
        nahledpisma->setFont(font);
    }
    nahledpisma->SetText(QStringLiteral("Náhled Nastavení Písma\r\nNáhled Nastavení Písma\r\n"
                                        "Náhled Nastavení Písma\r\nNáhled Nastavení Písma"));
    // The whole text is selected so the centring applies to every paragraph, and then the caret
    // goes back to the start.
    nahledpisma->SelectAll();
    nahledpisma->Paragraph().SetAlignment(TParaAlignment::Center);
    nahledpisma->SetSelStart(0);
    nahledpisma->SetModified(false);

    TQxParaAttributes& paragraph = host_.editor().Paragraph();
    predm->setFieldValue(paragraph.SpaceBefore());
    zam->setFieldValue(paragraph.SpaceAfter());
    // The indents are held in points and shown in cm by dividing by kPointsPerIndentUnit. The left
    // field shows the first-line indent.
    zlevaod->setValue(double(paragraph.FirstIndent()) / kPointsPerIndentUnit);
    zpravaod->setValue(double(paragraph.RightIndent()) / kPointsPerIndentUnit);
    vyskam->setFieldValue(paragraph.LineSpacing());
    // The mask drops the top bit of the rule. Any value outside 0 to 5 shows the first entry.
    const int rule = paragraph.LineSpacingRule() & 0x7F;
    radkovanim->setCurrentIndex(rule >= 0 && rule <= 5 ? rule : 0);
    switch (paragraph.Alignment()) {
    case TParaAlignment::Center: zarovnaniob->setCurrentIndex(1); break;
    case TParaAlignment::Right: zarovnaniob->setCurrentIndex(2); break;
    case TParaAlignment::Justify: zarovnaniob->setCurrentIndex(3); break;
    default: zarovnaniob->setCurrentIndex(0); break;
    }
    // This records what the fields showed right after loading.
    loaded_ = paragraphShown();
}

void Tnastaveni::showEvent(QShowEvent* event) {
    // The host's values are read before the dialog appears, and they are read again at every show,
    // not only at creation.
    FormShow();
    QDialog::showEvent(event);
}

void Tnastaveni::FormShow() {
    autosavecheck->setChecked(host_.autosaveRunning());
    // The timer interval is in milliseconds and the field shows whole minutes. For example, 90000
    // ms shows as 1.
    SpinEdit1->setFieldValue(host_.autosaveInterval() / 60000);
    obnova->setFieldValue(host_.recoveryInterval());
    Umistenislozky->setText(host_.saveFolder());
    stavovyradek->setChecked(host_.statusBarVisible());
    Pravitko->setChecked(host_.rulerVisible());
    zalomeniradku->setChecked(host_.editor().WordWrap());
    const bool spelling = host_.spellCheckAvailable();
    pravopis->setEnabled(spelling);
    pravopis->setToolTip(spelling ? QString() : QStringLiteral("Slovník pro češtinu není nainstalován."));
    // Without a dictionary, the box is disabled and unchecked whatever the host's spell-check
    // state.
    pravopis->setChecked(spelling && host_.spellChecking());
    zpetkrat->setFieldValue(host_.editor().UndoLimit());
}

void Tnastaveni::TabSheet3Show() {
    TQxTextAttributes& preview = nahledpisma->DefaultAttributes();
    // Signals are blocked so that loading the preview's colours does not run the colour-change
    // handlers, which would treat the load as a user's choice.
    bpisma->blockSignals(true);
    bppisma->blockSignals(true);
    bpisma->setSelectedColor(preview.Color());
    bppisma->setSelectedColor(preview.BackColor());
    bpisma->blockSignals(false);
    bppisma->blockSignals(false);
    velpisma->setCurrentText(QString::number(preview.Height()));
}

int Tnastaveni::execOnPage(int page) {
    // Choosing page 3 here emits currentChanged, so the font values are loaded before the dialog
    // opens.
    PageControl1->setCurrentIndex(page);
    // Centred on the desktop, not on the main window.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    return exec();
}

void Tnastaveni::f2stornoClick() { reject(); }

void Tnastaveni::done(int result) {
    // Every way of closing goes through done, including OK, Storno, Escape and the close box, so
    // FormClose runs on each close.
    FormClose();
    QDialog::done(result);
}

void Tnastaveni::FormClose() {
    // The underline pictures go with the list's items.
    ComboBox1->clear();
}

// The two buttons differ only in the place code they hand to the host unchanged: 0 for this one
// and 3 for the other.
void Tnastaveni::plochaClick() { host_.createShortcut(0); }
void Tnastaveni::startClick() { host_.createShortcut(3); }
