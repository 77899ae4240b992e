#pragma once
// Runs an action once, right after a widget's next paint has been handled (queued from the paint
// event, so it runs when that paint is on its way to the screen). It deletes itself afterwards, or
// with the widget.

#include <QObject>

#include <functional>

class QWidget;

class AfterNextPaint : public QObject {
public:
    AfterNextPaint(QWidget* widget, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> action_;
};
