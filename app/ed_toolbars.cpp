// The cool bar: two toolbar bands, each 26 pixels high, with every button, box and separator in order.
#include "app/ed.h"
#include "app/icons.h"
#include "app/uibuilders.h"

#include "platform/widgets/colorbutton.h"
#include "platform/widgets/fontnamebox.h"
#include "platform/widgets/sizebox.h"

#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Both bands are fixed at this height; the 22 px colour buttons and 18 px icons fit inside it.
constexpr int kBandHeight = 26;

// Each band is pinned: it can't be moved or floated, and PreventContextMenu stops a right-click on
// it before it reaches the main window's toolbar menu.
QToolBar* makeBand(QMainWindow* window, const char* name) {
    auto* bar = new QToolBar(window);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(kBandHeight);
    // 18 px icons leave a few pixels of the 26 px band for the button frames.
    bar->setIconSize(QSize(18, 18));
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    return bar;
}

// Returns the button so the caller connects colorChanged only after setSelectedColor has run; any
// signal raised while the start colour is set reaches no handler.
platform::ColorButton* AddColorButton(QToolBar* bar, const char* name, const QString& hint, const QString& glyph,
                                      platform::ColorValue color, platform::ColorValue automatic) {
    auto* button = new platform::ColorButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFixedSize(36, 22);
    button->setIconSize(QSize(18, 16));
    button->setGlyph(glyph);
    button->setAutomaticColor(automatic);
    button->setSelectedColor(color);
    SetHint(button, hint);
    bar->addWidget(button);
    return button;
}

}  // namespace

// Must run after radkovanipop is built, because that menu is attached at once; the menu actions
// and ruler used inside lambdas are only read when a button is clicked. ToolBar1 gets the file,
// edit, insert, zoom and help controls, ToolBar2 the character and paragraph formatting.
void TMainform::buildToolBars() {
    ToolBar1 = makeBand(this, "ToolBar1");
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // The break puts ToolBar2 on its own row below ToolBar1; without it both bands would share one
    // row of the top area.
    addToolBarBreak(Qt::TopToolBarArea);
    ToolBar2 = makeBand(this, "ToolBar2");
    addToolBar(Qt::TopToolBarArea, ToolBar2);

    QToolBar* b = ToolBar1;
    // Each lambda captures this and calls its handler at click time; buttons added without a
    // lambda get no handler from this function.
    novy = AddToolButton(b, "novy", QStringLiteral("Vytvoří nový dokument"), ThemeIcon(QStringLiteral("document-new"), QStringLiteral("N")), [this] { Nov1Click(); });
    otevrit = AddToolButton(b, "otevrit", QStringLiteral("Otevře dokument"), ThemeIcon(QStringLiteral("document-open"), QStringLiteral("O")), [this] { Otevt1Click(); });
    ulozit = AddToolButton(b, "ulozit", QStringLiteral("Uloží text do souboru"), ThemeIcon(QStringLiteral("document-save"), QStringLiteral("U")), [this] { ulozitClick(); });
    b->addSeparator();
    tisk = AddToolButton(b, "tisk", QStringLiteral("Vytiskne text"), ThemeIcon(QStringLiteral("document-print"), QStringLiteral("T")),
                         [this] { tiskClick(); });
    // These two trigger existing menu actions, so the menu item and the button run the same code,
    // and vzhledstrnky1 and NhledPedTiskem1 must exist by the first click.
    ToolButton21 = AddToolButton(b, "ToolButton21", QStringLiteral("vzhled stránky"),
                                 ThemeIcon(QStringLiteral("document-page-setup"), QStringLiteral("VS")),
                                 [this] { vzhledstrnky1->trigger(); });
    nahl = AddToolButton(b, "nahl", QStringLiteral("Náhled před tiskem"),
                         ThemeIcon(QStringLiteral("document-print-preview"), QStringLiteral("NT")),
                         [this] { NhledPedTiskem1->trigger(); });
    htmlview = AddToolButton(b, "htmlview", QStringLiteral("Zobrazí náhled HTML stránky"),
                             ThemeIcon(QStringLiteral("text-html"), QStringLiteral("<>")));
    // Disabled from the start; nothing in this function enables it.
    htmlview->setEnabled(false);
    b->addSeparator();
    ToolButton4 = AddToolButton(b, "ToolButton4", QStringLiteral("Najít v textu"), ThemeIcon(QStringLiteral("edit-find"), QStringLiteral("?")));
    ToolButton15 = AddToolButton(b, "ToolButton15", QStringLiteral("Nahradí vybraný text"),
                                 ThemeIcon(QStringLiteral("edit-find-replace"), QStringLiteral("↔")));
    b->addSeparator();
    kopirovat = AddToolButton(b, "kopirovat", QStringLiteral("Zkopíruje označený text do schránky"),
                              ThemeIcon(QStringLiteral("edit-copy"), QStringLiteral("C")));
    vyjmout = AddToolButton(b, "vyjmout", QStringLiteral("Vyjme označený text do schránky"),
                            ThemeIcon(QStringLiteral("edit-cut"), QStringLiteral("X")));
    vlozit = AddToolButton(b, "vlozit", QStringLiteral("Vloží obsah schránky"), ThemeIcon(QStringLiteral("edit-paste"), QStringLiteral("V")));
    odstranit = AddToolButton(b, "odstranit", QStringLiteral("Smaže vybraný text"), ThemeIcon(QStringLiteral("edit-delete"), QStringLiteral("⌫")));
    b->addSeparator();
    undo = AddToolButton(b, "undo", QStringLiteral("Vrátí zpět poslední akci"), ThemeIcon(QStringLiteral("edit-undo"), QStringLiteral("↶")));
    redo = AddToolButton(b, "redo", QStringLiteral("Vrátí poslední vrácenou akci "), ThemeIcon(QStringLiteral("edit-redo"), QStringLiteral("↷")));
    b->addSeparator();
    ToolButton24 = AddToolButton(b, "ToolButton24", QStringLiteral("Vloží obrázek"), ThemeIcon(QStringLiteral("insert-image"), QStringLiteral("▣")));
    ToolButton25 = AddToolButton(b, "ToolButton25", QStringLiteral("Vloží aktuální datum a čas"),
                                 ThemeIcon(QStringLiteral("x-office-calendar"), QStringLiteral("31")));
    b->addSeparator();
    // The zoom box lists eight fixed steps as text; index 3 is "100 %", the starting selection. No
    // signal is connected to it here.
    meritkozobraz = new QComboBox(b);
    meritkozobraz->setObjectName(QStringLiteral("meritkozobraz"));
    meritkozobraz->addItems({QStringLiteral("25 %"), QStringLiteral("50 %"), QStringLiteral("75 %"), QStringLiteral("100 %"),
                             QStringLiteral("150 %"), QStringLiteral("200 %"), QStringLiteral("250 %"), QStringLiteral("500 %")});
    meritkozobraz->setCurrentIndex(3);
    meritkozobraz->setFixedWidth(58);
    SetHint(meritkozobraz, QStringLiteral("Nastaví měřítko zobrazení"));
    b->addWidget(meritkozobraz);
    b->addSeparator();
    ToolButton7 = AddToolButton(b, "ToolButton7", QStringLiteral("Zobrazí možnosti programu"),
                                ThemeIcon(QStringLiteral("preferences-system"), QStringLiteral("⚙")));
    ToolButton29 = AddToolButton(b, "ToolButton29", QStringLiteral("Zobrazí informace o programu"),
                                 ThemeIcon(QStringLiteral("help-about"), QStringLiteral("i")), [this] { Oprogramu1Click(); });
    ToolButton30 = AddToolButton(b, "ToolButton30", QStringLiteral("Zobrazí informace o autorovi"),
                                 ThemeIcon(QStringLiteral("system-users"), QStringLiteral("☺")), [this] { Oautorovi1Click(); });

    b = ToolBar2;
    // ToolButton5 has an empty icon and shows only its text, so it is wider than the icon buttons
    // beside it.
    ToolButton5 = AddToolButton(b, "ToolButton5", QStringLiteral("Nastavení písma"), QIcon());
    ToolButton5->setText(QStringLiteral("Písmo..."));
    ToolButton5->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fontybox = new platform::FontNameBox(b);
    fontybox->setObjectName(QStringLiteral("fontybox"));
    fontybox->setFixedWidth(130);
    // The face is set before faceChanged is connected, so this first value doesn't reach
    // FontBox1Change.
    fontybox->setFaceName(QStringLiteral("MS Sans Serif"));
    SetHint(fontybox, QStringLiteral("Nastaví typ písma"));
    connect(fontybox, &platform::FontNameBox::faceChanged, this, [this] { FontBox1Change(); });
    b->addWidget(fontybox);
    velpisma = new platform::SizeBox(b);
    velpisma->setObjectName(QStringLiteral("velpisma"));
    // The size starts at 8, set as edit text rather than picked from the list.
    velpisma->setEditText(QStringLiteral("8"));
    // The box takes whichever is wider, 42 px or three digits: if widthForDigits(3) gives 50 the
    // box is 50 px, if it gives 36 it stays 42.
    velpisma->setFixedWidth(std::max(42, velpisma->widthForDigits(3)));  // "100" shows whole
    SetHint(velpisma, QStringLiteral("Nastavení Velikosti písma"));
    // activated is emitted only for a choice the user makes, not for the setEditText above; typed
    // characters go to velpismaKeyPress through characterKey.
    connect(velpisma, &QComboBox::activated, this, [this] { velpismaClick(); });
    connect(velpisma, &platform::SizeBox::characterKey, this, [this](QChar key) { velpismaKeyPress(key); });
    b->addWidget(velpisma);
    b->addSeparator();
    tucne = AddToolButton(b, "tucne", QStringLiteral("Nastaví tučné písmo"), ThemeIcon(QStringLiteral("format-text-bold"), QStringLiteral("B")),
                          [this] { ToolButton35Click(); });
    kurziva = AddToolButton(b, "kurziva", QStringLiteral("Nastaví kurzívu písma"), ThemeIcon(QStringLiteral("format-text-italic"), QStringLiteral("I")),
                            [this] { ToolButton36Click(); });
    podtrzene = AddToolButton(b, "podtrzene", QStringLiteral("Nastaví podržení písma"),
                              ThemeIcon(QStringLiteral("format-text-underline"), QStringLiteral("U")), [this] { ToolButton37Click(); });
    preskrknute = AddToolButton(b, "preskrknute", QStringLiteral("Nastaví přeškrknutí písma"),
                                ThemeIcon(QStringLiteral("format-text-strikethrough"), QStringLiteral("S")), [this] { ToolButton38Click(); });
    b->addSeparator();
    dindex = AddToolButton(b, "dindex", QStringLiteral("Nastaví dolní index písma"), ThemeIcon(QStringLiteral("format-text-subscript"), QStringLiteral("x₂")),
                           [this] { dindexClick(); });
    hindex = AddToolButton(b, "hindex", QStringLiteral("Nastaví horní index písma"), ThemeIcon(QStringLiteral("format-text-superscript"), QStringLiteral("x²")),
                           [this] { hindexClick(); });
    b->addSeparator();
    // The four alignment buttons share the glyph "≡", so when the theme has none of their names
    // only the hints tell them apart.
    lzarovnani = AddToolButton(b, "lzarovnani", QStringLiteral("Zarovná text vlevo"), ThemeIcon(QStringLiteral("format-justify-left"), QStringLiteral("≡")),
                               [this] { lzarovnaniClick(); });
    szarovnani = AddToolButton(b, "szarovnani", QStringLiteral("Zarovná text na střed"),
                               ThemeIcon(QStringLiteral("format-justify-center"), QStringLiteral("≡")), [this] { szarovnaniClick(); });
    pzarovnani = AddToolButton(b, "pzarovnani", QStringLiteral("Zarovná text vpravo"), ThemeIcon(QStringLiteral("format-justify-right"), QStringLiteral("≡")),
                               [this] { pzarovnaniClick(); });
    czarovnani = AddToolButton(b, "czarovnani", QStringLiteral("Zarovná text do bloku"), ThemeIcon(QStringLiteral("format-justify-fill"), QStringLiteral("≡")),
                               [this] { czarovnaniClick(); });
    b->addSeparator();
    cisodraz = AddToolButton(b, "cisodraz", QStringLiteral("vloží odrážky"), ThemeIcon(QStringLiteral("view-list-ordered"), QStringLiteral("1.")),
                             [this] { cisodrazClick(); });
    tecodraz = AddToolButton(b, "tecodraz", QStringLiteral("vloží odrážky"), ThemeIcon(QStringLiteral("view-list-bullet"), QStringLiteral("•")),
                             [this] { tecodrazClick(); });
    // The indent buttons call ruler directly, so ruler must exist by the first click.
    ToolButton43 = AddToolButton(b, "ToolButton43", QStringLiteral("Zmenší odsazení textu"),
                                 ThemeIcon(QStringLiteral("format-indent-less"), QStringLiteral("⇤")),
                                 [this] { ruler->DecreaseIndent(); });
    ToolButton44 = AddToolButton(b, "ToolButton44", QStringLiteral("Zvětší odsazení textu"),
                                 ThemeIcon(QStringLiteral("format-indent-more"), QStringLiteral("⇥")),
                                 [this] { ruler->IncreaseIndent(); });
    b->addSeparator();
    radkovani = AddToolButton(b, "radkovani", QStringLiteral("Nastaví formátování odtavců"),
                              ThemeIcon(QStringLiteral("format-line-spacing"), QStringLiteral("↕")), [this] { radkovaniClick(); });
    // With MenuButtonPopup the main part of the button runs radkovaniClick and the arrow opens
    // radkovanipop.
    radkovani->setMenu(radkovanipop);
    radkovani->setPopupMode(QToolButton::MenuButtonPopup);
    b->addSeparator();
    // Text colour starts at black with clWindowText as its automatic colour; the background button
    // below starts at white with clWindow.
    barvatextu = AddColorButton(b, "barvatextu", QStringLiteral("Nastaví barvu textu"), QStringLiteral("A"), platform::clBlack,
                                platform::clWindowText);
    connect(barvatextu, &platform::ColorButton::colorChanged, this, [this] { barvatextuColorChange(); });
    bpozaditextu = AddColorButton(b, "bpozaditextu", QStringLiteral("Nastaví barvu pozadí textu"), QStringLiteral("ab"),
                                  platform::clWhite, platform::clWindow);
    connect(bpozaditextu, &platform::ColorButton::colorChanged, this, [this] { bpozaditextuColorChange(); });

    // Twelve format buttons become toggles. They are not put in a QButtonGroup here, so nothing in
    // this function keeps the alignment buttons exclusive.
    for (QToolButton* t : {tucne, kurziva, podtrzene, preskrknute, dindex, hindex, lzarovnani, szarovnani, pzarovnani,
                           czarovnani, cisodraz, tecodraz})
        t->setCheckable(true);
    // This comes after setCheckable, since setChecked does nothing on a button that isn't
    // checkable. Only left alignment starts checked.
    lzarovnani->setChecked(true);
}
