/*
 * Filters the widget's events; the first paint detaches the filter and queues the action along
 * with the object's deletion.
 */
#include "app/afternextpaint.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

AfterNextPaint::AfterNextPaint(QWidget* widget, std::function<void()> action) : QObject(widget), action_(std::move(action)) {
    widget->installEventFilter(this);
}

bool AfterNextPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QMetaObject::invokeMethod(this, [this] {
            deleteLater();
            action_();
        }, Qt::QueuedConnection);
    }
    // False: the paint still reaches the widget.
    return false;
}
