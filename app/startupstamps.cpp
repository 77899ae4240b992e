#include "app/startupstamps.h"

#include "platform/richedit/engine.h"

#include <QEvent>
#include <QFile>
#include <QMetaObject>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace startupstamps {

namespace {

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Stamps once, right after the widget's first paint has been handled (the stamp is queued from the
// paint event, so it runs when that paint is on its way to the screen).
class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(richedit::Engine& engine) : QObject(&engine), engine_(engine) {
        engine.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] {
                deleteLater();
                stamp("first-paint");
                // The layout of the whole document counts, not that of a beginning shown while it reads;
                // a query may have completed it before the background layout did.
                if (engine_.layoutComplete() && !engine_.loading()) return stamp("layout-complete");
                QObject::connect(&engine_, &richedit::Engine::layoutCompleted, &engine_, [engine = &engine_] {
                    if (!engine->loading()) stamp("layout-complete");
                });
                QObject::connect(&engine_, &richedit::Engine::loadFinished, &engine_, [engine = &engine_](bool whole) {
                    if (whole && engine->layoutComplete()) stamp("layout-complete");
                });
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    richedit::Engine& engine_;
};

}  // namespace

bool enabled() {
    static const bool on = !qEnvironmentVariableIsEmpty("QUILLEX_STARTUP_STAMPS");
    return on;
}

void stamp(const char* what) {
    if (!enabled()) return;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "quillex-stamp %s %lld %ld\n", what, static_cast<long long>(us), residentKb());
    std::fflush(stderr);
}

void watchStartUp(richedit::Engine& engine) {
    if (enabled()) new FirstPaintWatcher(engine);
}

}  // namespace startupstamps
