#pragma once
// Timestamps for measuring the whole process from outside: when QUILLEX_STARTUP_STAMPS is set, the
// program writes one line per milestone to standard error, "quillex-stamp <what> <µs> <kB>", with
// the monotonic clock in microseconds (the clock a launching program reads before it starts us) and
// the resident memory. Without the variable nothing is written.

class QWidget;
namespace richedit {
class Engine;
}

namespace startupstamps {

bool enabled();
void stamp(const char* what);
// "first-paint" once the engine's view has painted for the first time, and "layout-complete" when
// its layout is complete (at once, when it already was at the first paint).
void watchStartUp(richedit::Engine& engine);

}  // namespace startupstamps
