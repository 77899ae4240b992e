// The main window's menu bar, the editor's context menu and the line-spacing drop-down.
// Items whose commands come with later subsystems are present and carry their hints, with no handler.
#include "app/ed.h"
#include "app/icons.h"
#include "app/uibuilders.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// The constructor runs this before the toolbars, edit actions and command bindings are built, so
// every menu field below is set, no longer nullptr, by the time those steps run.
void TMainform::buildMenus() {
    // QMainWindow creates its menu bar on the first call to menuBar() and owns it; later calls
    // return the same bar.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // Each menu is created by the bar and kept in its field. In this menu every item gets its
    // click handler as a lambda on this window.
    Soubor1 = bar->addMenu(QStringLiteral("Soubor"));
    // AddMenuItem takes the menu, an object name, the caption, the hint, an icon and, optionally,
    // a handler; each result is kept in its field.
    Nov1 = AddMenuItem(Soubor1, "Nov1", QStringLiteral("Nový"), QStringLiteral("nový"),
                       ThemeIcon(QStringLiteral("document-new"), QStringLiteral("N")), [this] { Nov1Click(); });
    Otevt1 = AddMenuItem(Soubor1, "Otevt1", QStringLiteral("Otevřít"), QStringLiteral("otevře dokument"),
                         ThemeIcon(QStringLiteral("document-open"), QStringLiteral("O")), [this] { Otevt1Click(); });
    // uloit1Click is the menu's save; ed.h also declares ulozitClick, a separate handler name for
    // the toolbar's ulozit button.
    uloit1 = AddMenuItem(Soubor1, "uloit1", QStringLiteral("Uložit"), QStringLiteral("uloží dokument"),
                         ThemeIcon(QStringLiteral("document-save"), QStringLiteral("U")), [this] { uloit1Click(); });
    Uloitjako1 = AddMenuItem(Soubor1, "Uloitjako1", QStringLiteral("Uložit jako"),
                             QStringLiteral("uloží dokument pod novým jménem"),
                             ThemeIcon(QStringLiteral("document-save-as"), QStringLiteral("U…")), [this] { Uloitjako1Click(); });
    // Separators split the menu into the document commands, the page and print commands, and the
    // exit command.
    Soubor1->addSeparator();
    vzhledstrnky1 = AddMenuItem(Soubor1, "vzhledstrnky1", QStringLiteral("Vzhled stránky"),
                                QStringLiteral("vzhled stránky"),
                                ThemeIcon(QStringLiteral("document-page-setup"), QStringLiteral("VS")), [this] { vzhledstrnky1Click(); });
    NhledPedTiskem1 = AddMenuItem(Soubor1, "NhledPedTiskem1", QStringLiteral("Náhled Před Tiskem"),
                                  QStringLiteral("zobrazí náhled před tiskem"),
                                  ThemeIcon(QStringLiteral("document-print-preview"), QStringLiteral("NT")),
                                  [this] { NhledPedTiskem1Click(); });
    // isk1Click opens the print dialog first and prints what was chosen there, unlike tiskClick,
    // which prints the whole document at once.
    isk1 = AddMenuItem(Soubor1, "isk1", QStringLiteral("Tisk"), QStringLiteral("tisk"),
                       ThemeIcon(QStringLiteral("document-print"), QStringLiteral("T")), [this] { isk1Click(); });
    Soubor1->addSeparator();
    // Konec1Click asks about unsaved changes itself and saves through SaveDocumentAs. It then
    // clears the modified flag before close(), so closeEvent reaches FormClose with Modified()
    // false and the user is not asked twice. A cancelled prompt or a cancelled save returns before
    // close().
    Konec1 = AddMenuItem(Soubor1, "Konec1", QStringLiteral("Konec"), QStringLiteral("ukončí aplikaci"),
                         ThemeIcon(QStringLiteral("application-exit"), QStringLiteral("K")), [this] { Konec1Click(); });
    // The shortcuts are set after the items exist; with the default window shortcut context they
    // fire while this window is active.
    Konec1->setShortcut(QKeySequence(Qt::Key_F10));
    Nov1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Otevt1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    uloit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Uloitjako1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    isk1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    Upravy1 = bar->addMenu(QStringLiteral("Úpravy"));
    zpt1 = AddMenuItem(Upravy1, "zpt1", QStringLiteral("Zpět"), QStringLiteral("Vrátí zpět poslední akci"),
                       ThemeIcon(QStringLiteral("edit-undo"), QStringLiteral("↶")));
    Vped2 = AddMenuItem(Upravy1, "Vped2", QStringLiteral("Vpřed"), QStringLiteral("Vrátí poslední vrácenou akci "),
                        ThemeIcon(QStringLiteral("edit-redo"), QStringLiteral("↷")));
    Upravy1->addSeparator();
    Koprovat1 = AddMenuItem(Upravy1, "Koprovat1", QStringLiteral("Kopírovat"),
                            QStringLiteral("Zkopíruje označený text do schránky"),
                            ThemeIcon(QStringLiteral("edit-copy"), QStringLiteral("C")));
    Vyjmout1 = AddMenuItem(Upravy1, "Vyjmout1", QStringLiteral("Vyjmout"), QStringLiteral("Vyjme označený text do schránky"),
                           ThemeIcon(QStringLiteral("edit-cut"), QStringLiteral("X")));
    Vloit1 = AddMenuItem(Upravy1, "Vloit1", QStringLiteral("Vložit"), QStringLiteral("Vloží obsah schránky"),
                         ThemeIcon(QStringLiteral("edit-paste"), QStringLiteral("V")));
    Upravy1->addSeparator();
    Vybratve1 = AddMenuItem(Upravy1, "Vybratve1", QStringLiteral("Vybrat vše"), QStringLiteral("Vybere celý text"),
                            ThemeIcon(QStringLiteral("edit-select-all"), QStringLiteral("A")));
    // Ctrl+A is the one shortcut in this menu; the popup's Vybrat vše item below gets none.
    Vybratve1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    vymazat1 = AddMenuItem(Upravy1, "vymazat1", QStringLiteral("Vymazat"), QStringLiteral("Smaže vybraný text"),
                           ThemeIcon(QStringLiteral("edit-delete"), QStringLiteral("⌫")));

    // The menu title repeats the caption of Vloit1 in Úpravy, but the two are separate objects:
    // this one is a QMenu, that one an action.
    Vlozit1 = bar->addMenu(QStringLiteral("Vložit"));
    Datum1 = AddMenuItem(Vlozit1, "Datum1", QStringLiteral("Datum a čas"), QStringLiteral("Vloží aktuální datum a čas"),
                         ThemeIcon(QStringLiteral("x-office-calendar"), QStringLiteral("31")));
    Obrzek1 = AddMenuItem(Vlozit1, "Obrzek1", QStringLiteral("Obrázek"), QStringLiteral("Vloží obrázek"),
                          ThemeIcon(QStringLiteral("insert-image"), QStringLiteral("▣")));
    Dal2 = AddMenuItem(Vlozit1, "Dal2", QStringLiteral("Další..."), QStringLiteral("Vloží objekt"),
                       ThemeIcon(QStringLiteral("insert-object"), QStringLiteral("+")));

    Najit1 = bar->addMenu(QStringLiteral("Najít"));
    Najtvtextu1 = AddMenuItem(Najit1, "Najtvtextu1", QStringLiteral("Najít v textu"), QStringLiteral("Najít v textu"),
                              ThemeIcon(QStringLiteral("edit-find"), QStringLiteral("?")));
    Nahradittext1 = AddMenuItem(Najit1, "Nahradittext1", QStringLiteral("Nahradit text"),
                                QStringLiteral("Nahradí vybraný text"),
                                ThemeIcon(QStringLiteral("edit-find-replace"), QStringLiteral("↔")));
    // An empty icon, {}, leaves these two search items without a picture; F3 and Shift+F3, set
    // below, are the keys ed.h gives NajitdalsiClick.
    Najitdalsi1 = AddMenuItem(Najit1, "Najitdalsi1", QStringLiteral("Najít další"),
                              QStringLiteral("Najde další výskyt hledaného textu"), {});
    Najitpredchozi1 = AddMenuItem(Najit1, "Najitpredchozi1", QStringLiteral("Najít předchozí"),
                                  QStringLiteral("Najde předchozí výskyt hledaného textu"), {});
    // Najít v textu takes Ctrl+F, so the search menu's four items answer Ctrl+F, Ctrl+H, F3 and
    // Shift+F3.
    Najtvtextu1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // Ctrl+H is the engine's backspace elsewhere; here the replace command wins.
    Nahradittext1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    Najitdalsi1->setShortcut(QKeySequence(Qt::Key_F3));
    Najitpredchozi1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));

    // Both colour items below share ColorDialog1Color, so either dialog opens on the colour last
    // chosen in either of them.
    Nastaveni1 = bar->addMenu(QStringLiteral("Nastavení"));
    Psmo1 = AddMenuItem(Nastaveni1, "Psmo1", QStringLiteral("Písmo..."), QStringLiteral("Nastavení písma"),
                        ThemeIcon(QStringLiteral("preferences-desktop-font"), QStringLiteral("Aa")));
    Barvapsma1 = AddMenuItem(Nastaveni1, "Barvapsma1", QStringLiteral("Barva písma..."),
                             QStringLiteral("Nastaví barvu písma"),
                             ThemeIcon(QStringLiteral("format-text-color"), QStringLiteral("A")), [this] { Barvapsma1Click(); });
    Barvapozadpsma1 = AddMenuItem(Nastaveni1, "Barvapozadpsma1", QStringLiteral("Barva pozadí písma..."),
                                  QStringLiteral("Nastaví barvu pozadí písma"),
                                  ThemeIcon(QStringLiteral("format-fill-color"), QStringLiteral("▨")), [this] { Barvapozadpsma1Click(); });
    Monosti1 = AddMenuItem(Nastaveni1, "Monosti1", QStringLiteral("Možnosti..."),
                           QStringLiteral("Zobrazí možnosti programu"),
                           ThemeIcon(QStringLiteral("preferences-system"), QStringLiteral("⚙")));

    // Both help items are bound here to their handlers, Oprogramu1Click and Oautorovi1Click.
    Napoveda1 = bar->addMenu(QStringLiteral("Nápověda"));
    Oprogramu1 = AddMenuItem(Napoveda1, "Oprogramu1", QStringLiteral("O programu"),
                             QStringLiteral("Zobrazí informace o programu"),
                             ThemeIcon(QStringLiteral("help-about"), QStringLiteral("i")), [this] { Oprogramu1Click(); });
    Oautorovi1 = AddMenuItem(Napoveda1, "Oautorovi1", QStringLiteral("O autorovi"),
                             QStringLiteral("Zobrazí informace o autorovi"),
                             ThemeIcon(QStringLiteral("system-users"), QStringLiteral("☺")), [this] { Oautorovi1Click(); });
}

// Must run before the constructor hands PopupMenu1 to editor->SetPopupMenu; if called later, the
// editor would receive nullptr. The menu is parented to the window, not the editor, so it is
// deleted with the form.
void TMainform::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The first three and "Vybrat vše"/"Smazat" are bound to the edit actions and show their hints.
    Koprovat2 = AddMenuItem(PopupMenu1, "Koprovat2", QStringLiteral("Kopírovat"),
                            QStringLiteral("Copy|Copies the selection and puts it on the Clipboard"),
                            ThemeIcon(QStringLiteral("edit-copy"), QStringLiteral("C")));
    // These hints use the "short|long" form of ApplicationHint, whose long part is what ShowHint
    // shows.
    Vyjmout2 = AddMenuItem(PopupMenu1, "Vyjmout2", QStringLiteral("Vyjmout"),
                           QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"),
                           ThemeIcon(QStringLiteral("edit-cut"), QStringLiteral("X")));
    Vloit3 = AddMenuItem(PopupMenu1, "Vloit3", QStringLiteral("Vložit"), QStringLiteral("Paste|Inserts Clipboard contents"),
                         ThemeIcon(QStringLiteral("edit-paste"), QStringLiteral("V")));
    PopupMenu1->addSeparator();
    // QMenu::addMenu creates the submenu, owned by the popup; its object name is set on the next
    // line because addMenu takes only the title.
    Vloitdal1 = PopupMenu1->addMenu(QStringLiteral("Vložit další..."));
    Vloitdal1->setObjectName(QStringLiteral("Vloitdal1"));
    // The three insert items repeat those of the Vložit menu under other fields and names:
    // Obrzek2, Datumaas1 and Dal3.
    Obrzek2 = AddMenuItem(Vloitdal1, "Obrzek2", QStringLiteral("Obrázek"), QStringLiteral("Vloží obrázek"),
                          ThemeIcon(QStringLiteral("insert-image"), QStringLiteral("▣")));
    Datumaas1 = AddMenuItem(Vloitdal1, "Datumaas1", QStringLiteral("Datum a čas"),
                            QStringLiteral("Vloží aktuální datum a čas"),
                            ThemeIcon(QStringLiteral("x-office-calendar"), QStringLiteral("31")));
    Dal3 = AddMenuItem(Vloitdal1, "Dal3", QStringLiteral("Další..."), QStringLiteral("Vloží objekt"),
                       ThemeIcon(QStringLiteral("insert-object"), QStringLiteral("+")));
    PopupMenu1->addSeparator();
    Psmo2 = AddMenuItem(PopupMenu1, "Psmo2", QStringLiteral("Písmo"), QStringLiteral("Nastavení písma"),
                        ThemeIcon(QStringLiteral("preferences-desktop-font"), QStringLiteral("Aa")));
    Odstavec1 = AddMenuItem(PopupMenu1, "Odstavec1", QStringLiteral("Odstavec"), QStringLiteral("Nastavení odstavce"),
                            ThemeIcon(QStringLiteral("format-justify-left"), QStringLiteral("¶")));
    PopupMenu1->addSeparator();
    Najtvtextu2 = AddMenuItem(PopupMenu1, "Najtvtextu2", QStringLiteral("Najít v textu"), QStringLiteral("Najít v textu"),
                              ThemeIcon(QStringLiteral("edit-find"), QStringLiteral("?")));
    Nahradittext2 = AddMenuItem(PopupMenu1, "Nahradittext2", QStringLiteral("Nahradit text"),
                                QStringLiteral("Nahradí vybraný text"),
                                ThemeIcon(QStringLiteral("edit-find-replace"), QStringLiteral("↔")));
    PopupMenu1->addSeparator();
    Vybratve2 = AddMenuItem(PopupMenu1, "Vybratve2", QStringLiteral("Vybrat vše"),
                            QStringLiteral("Select All|Selects the entire document"),
                            ThemeIcon(QStringLiteral("edit-select-all"), QStringLiteral("A")));
    Smazat1 = AddMenuItem(PopupMenu1, "Smazat1", QStringLiteral("Smazat"), QStringLiteral("Delete|Erases the selection"),
                          ThemeIcon(QStringLiteral("edit-delete"), QStringLiteral("⌫")));
    PopupMenu1->addSeparator();
    // Monosti2 mirrors Monosti1 of the Nastavení menu; ed.h declares a handler for each,
    // Monosti1Click and Monosti2Click.
    Monosti2 = AddMenuItem(PopupMenu1, "Monosti2", QStringLiteral("Možnosti"), QStringLiteral("Zobrazí možnosti programu"),
                           ThemeIcon(QStringLiteral("preferences-system"), QStringLiteral("⚙")));

    // The line-spacing drop-down is parented to the window and added to no menu here; as a QObject
    // child it is deleted with the form.
    radkovanipop = new QMenu(this);
    radkovanipop->setObjectName(QStringLiteral("radkovanipop"));
    // Each of the four spacing items is given its handler and an empty icon.
    normalni = AddMenuItem(radkovanipop, "normalni", QStringLiteral("Normální"), QStringLiteral("Normální řádkování"), {},
                           [this] { normalniClick(); });
    radku15 = AddMenuItem(radkovanipop, "radku15", QStringLiteral("Řádkování: 1.5 řádků"),
                          QStringLiteral("Řádkování jeden a půl řádku"), {}, [this] { radku15Click(); });
    radku2 = AddMenuItem(radkovanipop, "radku2", QStringLiteral("Řádkování: 2 řádky"), QStringLiteral("Dvojité řádkování"), {},
                         [this] { radku2Click(); });
    radku3 = AddMenuItem(radkovanipop, "radku3", QStringLiteral("Řádkování: 3 řádky"), QStringLiteral("Trojité řádkování"), {},
                         [this] { radku3Click(); });
    dalsi = AddMenuItem(radkovanipop, "dalsi", QStringLiteral("Další......"), QStringLiteral("Další nastavení odstavce"));
    // The four are checkable but in no action group, so a tick set on one leaves the others
    // ticked; TickLineSpacing unticks the other three.
    for (QAction* a : {normalni, radku15, radku2, radku3}) a->setCheckable(true);  // "Další......" never carries a tick
    // Normální starts ticked; UpdateFormatControls later sets the ticks from the paragraph at the
    // selection.
    normalni->setChecked(true);
}
