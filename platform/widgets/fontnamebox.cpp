#include "platform/widgets/fontnamebox.h"

#include <QFontDatabase>
#include <QPainter>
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

}  // namespace

FontNameBox::FontNameBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    const QIcon icons[] = {kindIcon(FontKind::FixedPitch), kindIcon(FontKind::Scalable), kindIcon(FontKind::Other)};
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        addItem(icons[int(kindOf(family))], family);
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
    int index = name.isEmpty() ? -1 : findText(name, Qt::MatchFixedString);  // face names compare without regard to case
    if (index < 0 && !name.isEmpty()) {
        addItem(name, kNamedOnly);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

}  // namespace platform
