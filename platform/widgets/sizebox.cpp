#include "platform/widgets/sizebox.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWheelEvent>
#include <QPointer>

namespace platform {

SizeBox::SizeBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(10);
    // 74, not 72: the list has always offered it.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 36, 42, 48, 56, 74})
        addItem(QString::number(size));
}

// The box keeps the keyboard focus for its text field (the field's focus proxy is the box), so keys
// arrive here first.
void SizeBox::keyPressEvent(QKeyEvent* event) {
    const bool popupKey = event->modifiers() & Qt::AltModifier;
    if (!popupKey && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        stepSize(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit characterKey(QLatin1Char('\r'));
        event->accept();
        return;
    }
    if (!event->text().isEmpty()) {
        QPointer<SizeBox> self(this);
        emit characterKey(event->text().front());
        if (!self) return;
    }
    QComboBox::keyPressEvent(event);
}

void SizeBox::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta != 0) stepSize(delta > 0 ? -1 : 1);
    event->accept();
}

// The list runs from small to large: down the list is a larger size. A shown text that is no number
// steps from the list's start.
void SizeBox::stepSize(int steps) {
    bool ok = false;
    const double shown = currentText().trimmed().toDouble(&ok);
    int index = -1;
    if (ok) {
        for (int i = 0; i < count(); ++i) {
            const double size = itemText(i).toDouble();
            if (steps > 0 ? size > shown : size < shown) {
                index = i;
                if (steps > 0) break;
            }
        }
    } else {
        index = 0;
    }
    if (index < 0) return;  // nothing beyond the size shown
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    setEditText(itemText(index));
}

int SizeBox::widthForDigits(int digits) const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 4, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width();
}

}  // namespace platform
