#include "platform/widgets/fontnamebox.h"

#include <QFontDatabase>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>

namespace platform {

namespace {

enum class FontKind { FixedPitch, Scalable, Other };

const QString kNamedOnly = QStringLiteral("named-only");  // the data of an entry for a face not installed

FontKind kindOf(const QString& family) {
    if (QFontDatabase::isFixedPitch(family)) return FontKind::FixedPitch;
    if (QFontDatabase::isScalable(family)) return FontKind::Scalable;
    return FontKind::Other;
}

// Small pictures in the spirit of the classic font lists: a doubled "T" for scalable outline fonts,
// a boxed typewriter "a" for fixed pitch, a plain "a" for the rest.
QIcon kindIcon(FontKind kind) {
    QPixmap pixmap(16, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    switch (kind) {
    case FontKind::Scalable:
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(QRect(0, 0, 11, 13), Qt::AlignCenter, QStringLiteral("T"));
        p.setPen(Qt::black);
        p.drawText(QRect(4, 1, 11, 13), Qt::AlignCenter, QStringLiteral("T"));
        break;
    case FontKind::FixedPitch:
        p.setPen(QColor(0x00, 0x00, 0x80));
        p.drawRect(1, 1, 13, 11);
        font.setFamily(QStringLiteral("Monospace"));
        font.setPixelSize(10);
        p.setFont(font);
        p.drawText(QRect(1, 1, 14, 11), Qt::AlignCenter, QStringLiteral("a"));
        break;
    case FontKind::Other:
        p.setPen(QColor(0x00, 0x60, 0x00));
        p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("a"));
        break;
    }
    return QIcon(pixmap);
}

// "Nimbus Sans [urw]" names the face "Nimbus Sans" from one foundry.
QString withoutFoundry(QString family) {
    if (const qsizetype foundry = family.indexOf(QLatin1String(" [")); foundry > 0 && family.endsWith(QLatin1Char(']')))
        family.truncate(foundry);
    return family;
}

}  // namespace

FontNameBox::FontNameBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    const QIcon icons[] = {kindIcon(FontKind::FixedPitch), kindIcon(FontKind::Scalable), kindIcon(FontKind::Other)};
    // A face installed from several foundries is listed once, by its name alone ("Nimbus Sans", not
    // "Nimbus Sans [urw]" and "Nimbus Sans [URW ]"); the name alone finds one of them.
    QSet<QString> listed;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        const QString name = withoutFoundry(family);
        if (listed.contains(name.toCaseFolded())) continue;
        listed.insert(name.toCaseFolded());
        addItem(icons[int(kindOf(family))], name);
    }
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, [this](int index) { emit faceChanged(itemText(index)); });
}

QString FontNameBox::faceName() const { return currentIndex() < 0 ? QString() : currentText(); }

void FontNameBox::setFaceName(const QString& name) {
    const QSignalBlocker quiet(this);
    // A face the document names but this system lacks (drawn by a substitute) is shown by its own
    // name, as the last entry, for as long as it is the face shown.
    const int named = findData(kNamedOnly);
    if (named >= 0 && itemText(named).compare(name, Qt::CaseInsensitive) != 0) removeItem(named);
    int index = name.isEmpty() ? -1 : findText(withoutFoundry(name), Qt::MatchFixedString);  // face names compare without regard to case
    if (index < 0 && !name.isEmpty()) {
        addItem(name, kNamedOnly);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

}  // namespace platform
