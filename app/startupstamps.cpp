/*
 * Writes timing stamps to standard error, and only when the environment variable is set; enabled()
 * reads that variable once and keeps the answer. Each stamp pairs the monotonic clock in
 * microseconds with the resident memory. watchStartUp waits for the engine view's next paint to
 * stamp "first-paint". It then stamps "layout-complete" at once if the layout is already done.
 * Otherwise it stamps from whichever of the engine's layout and load signals later finds both
 * conditions true.
 */
#include "app/startupstamps.h"

#include "app/afternextpaint.h"

#include "platform/richedit/engine.h"

#include <QFile>

#include <chrono>
#include <cstdio>

namespace startupstamps {

namespace {

// Reads the resident size from a line such as "VmRSS:   5120 kB": mid(6) drops the label, trimming
// and the first word leave "5120", which becomes 5120. It returns 0 when the file cannot be opened
// or has no such line.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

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
    if (!enabled()) return;
    new AfterNextPaint(engine.viewport(), [&engine] {
        stamp("first-paint");
        // The layout of the whole document counts, not that of a beginning shown while it reads;
        // a query may have completed it before the background layout did.
        if (engine.layoutComplete() && !engine.loading()) return stamp("layout-complete");
        QObject::connect(&engine, &richedit::Engine::layoutCompleted, &engine, [&engine] {
            if (!engine.loading()) stamp("layout-complete");
        });
        QObject::connect(&engine, &richedit::Engine::loadFinished, &engine, [&engine](bool whole) {
            if (whole && engine.layoutComplete()) stamp("layout-complete");
        });
    });
}

}  // namespace startupstamps
