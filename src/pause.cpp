#include "pause.h"

#include <chrono>

// MinGW's libstdc++ comes in two flavours: the posix-threads one reads QueryPerformanceCounter
// for steady_clock, the win32-threads one the wall clock, though both call it steady. Only the
// former defines this macro, so the wrong compiler fails here rather than in a pause that
// stretches or shrinks when the system's time is set.
#if defined(__MINGW32__) && defined(__GLIBCXX__) && !defined(_GLIBCXX_USE_CLOCK_MONOTONIC)
#error "steady_clock reads the wall clock here: build with MinGW's posix-threads compiler"
#endif

namespace aleatorio {

// The pause spins rather than sleeping in the system: a sleeping process wakes late by the
// scheduler's whim. It reads the monotonic clock, which setting the system's time does not
// move, rather than clock(), which counts processor time on some systems; its 64-bit
// nanoseconds outlast the longest pause by centuries.
void spin_for(std::uint32_t mseconds) {
    using Clock = std::chrono::steady_clock;
    static_assert(Clock::is_steady, "the pause must not follow the system's time being set");
    const Clock::time_point goal = Clock::now() + std::chrono::milliseconds(mseconds);
    while (Clock::now() < goal) {
    }
}

}  // namespace aleatorio
