#pragma once
// An editable box of font sizes in points: a list of the usual sizes to choose from, or any text
// typed in. It never adds typed texts to its list and never completes them. The arrow keys and the
// wheel step through the list from the size shown without choosing it: only Enter or a choice from
// the drop-down list takes a size.

#include <QComboBox>

namespace platform {

class SizeBox : public QComboBox {
    Q_OBJECT
public:
    explicit SizeBox(QWidget* parent = nullptr);

    // Shows the list's next larger (`steps` > 0) or smaller size than the one shown, as text only.
    void stepSize(int steps);
    // The width that shows `digits` digits beside the drop-down arrow.
    int widthForDigits(int digits) const;

signals:
    // A key that produces a character was pressed in the box, before the box acts on it; Enter
    // arrives as '\r'. Enter is not passed on to the box.
    void characterKey(QChar key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace platform
