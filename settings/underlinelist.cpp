/*
 * Builds the underline list of the font tab. `FillUnderlineList` adds the five items' texts and
 * stores each resource picture in its item's data under `kPictureRole`. `UnderlineItemDrawer`
 * paints the rows of the open list from that data, and `UnderlineList` paints the closed box
 * through the same `DrawUnderlineItem`. `UnderlineTypeOfItem` maps an item's index to the type
 * code in `kItems`.
 */
#include "settings/underlinelist.h"

#include <QImage>
#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// The row height that `UnderlineItemDrawer::sizeHint` returns for every row.
constexpr int kItemHeight = 16;
// The item-data role that holds each item's pixmap; the first item has none.
constexpr int kPictureRole = Qt::UserRole + 1;
// Width reserved for the picture in `UnderlineList::sizeHint`, plus a 10-pixel margin.
constexpr int kPictureWidth = 110;

struct UnderlineItem {
    const char* text;
    const char* picture;  // resource name; null for none
    int type;
};

// The position in this table is the item's index in the list; the third column is the value
// `UnderlineTypeOfItem` returns.
constexpr UnderlineItem kItems[] = {
    {"Bez podtržení", nullptr, 0}, {"Bitmap 1", "BITMAP_1", 1}, {"Bitmap 2", "BITMAP_2", 4},
    {"Bitmap 5", "BITMAP_5", 6},   {"Bitmap 6", "BITMAP_6", 8},
};

}  // namespace

// Any index out of range, including -1 for no current item, gives 0, the same as "Bez podtržení".
int UnderlineTypeOfItem(int index) { return index >= 0 && index < int(std::size(kItems)) ? kItems[index].type : 0; }

void FillUnderlineList(QComboBox& list) {
    // Registers the `underlines` resource before any ":/underlines/" pixmap is loaded from it.
    Q_INIT_RESOURCE(underlines);
    // Clearing first means a repeated call refills the list instead of adding duplicate items.
    list.clear();
    for (const UnderlineItem& item : kItems) {
        list.addItem(QString::fromUtf8(item.text));
        if (item.picture)
            list.setItemData(list.count() - 1, QPixmap(QStringLiteral(":/underlines/") + QLatin1String(item.picture)),
                             kPictureRole);
    }
    // Starts on "Bez podtržení".
    list.setCurrentIndex(0);
}

namespace {

// ComboBox1DrawItem: the background, the picture at (left + 2, top + 2) with pure red showing the
// background, then the text after the picture and an 8-pixel gap.
void DrawUnderlineItem(QPainter& painter, const QRect& rect, const QPalette& palette, bool selected,
                       const QString& text, const QPixmap& picture) {
    const QColor background = palette.color(selected ? QPalette::Highlight : QPalette::Base);
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, background);
    int textLeft = rect.left();
    if (!picture.isNull()) {
        // A converted copy gives 32-bit pixels that can be compared with `qRgb(255, 0, 0)`
        // directly; the stored pixmap itself stays unchanged.
        QImage shown = picture.toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb red = qRgb(255, 0, 0);
        for (int y = 0; y < shown.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < shown.width(); ++x)
                if (line[x] == red) line[x] = background.rgb();
        }
        painter.drawImage(rect.left() + 2, rect.top() + 2, shown);
        // Example: a 110-pixel picture puts the text 118 pixels from the item's left edge.
        textLeft += picture.width() + 8;
    }
    painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect(textLeft, rect.top(), rect.right() - textLeft, rect.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

}  // namespace

void UnderlineItemDrawer::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    DrawUnderlineItem(*painter, option.rect, option.palette, option.state & QStyle::State_Selected,
                      index.data(Qt::DisplayRole).toString(), index.data(kPictureRole).value<QPixmap>());
}

UnderlineList::UnderlineList(QWidget* parent) : QComboBox(parent) { setItemDelegate(new UnderlineItemDrawer(this)); }

// Room for the picture beside the longest text.
QSize UnderlineList::sizeHint() const { return QComboBox::sizeHint() + QSize(kPictureWidth + 10, 0); }
QSize UnderlineList::minimumSizeHint() const { return sizeHint(); }

// The closed list shows the chosen item as the open one does: picture and text.
void UnderlineList::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The text and icon are cleared so the style draws only the frame and arrow; the item is then
    // drawn into the edit field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() < 0) return;
    QPalette palette = this->palette();
    // When the list is disabled, the text takes the palette's disabled colour.
    if (!isEnabled()) palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
    DrawUnderlineItem(painter, field, palette, false, currentText(), itemData(currentIndex(), kPictureRole).value<QPixmap>());
}

// The width comes from the base class, and every row is 16 pixels high.
QSize UnderlineItemDrawer::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
}
