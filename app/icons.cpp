/*
 * Makes the window's icons: the program icon from bundled PNGs at eight sizes, and toolbar icons
 * taken from the desktop theme by name, or drawn as a rounded square with a short glyph when the
 * theme lacks that name. The theme search runs once, on the first ThemeIcon call.
 */
#include "app/icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

// The platform theme is empty on a bare X server; fall back to a theme that has the standard names.
void ensureIconTheme() {
    // If no listed theme has document-new, the search ends with hicolor set and is not repeated.
    static bool done = false;
    if (done) return;
    done = true;
    if (QIcon::hasThemeIcon(QStringLiteral("document-new"))) return;
    for (const char* theme : {"Adwaita", "breeze", "oxygen", "Tango", "hicolor"}) {
        QIcon::setThemeName(QString::fromLatin1(theme));
        if (QIcon::hasThemeIcon(QStringLiteral("document-new"))) return;
    }
}

QIcon drawnIcon(const QString& glyph) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x50, 0x60, 0x80));
    p.setBrush(QColor(0xF4, 0xF6, 0xFA));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Text longer than two characters drops to 9 px to fit the 24 px square; "NT" and "x₂" stay at
    // 13.
    f.setPixelSize(glyph.size() > 2 ? 9 : 13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x30, 0x60));
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/quillex/icon/%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon ThemeIcon(const QString& name, const QString& glyph) {
    ensureIconTheme();
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return drawnIcon(glyph);
}
