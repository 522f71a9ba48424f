#include "pause.h"

#include <chrono>

namespace aleatorio {

// The pause spins rather than sleeping in the system: a sleeping process wakes late by the
// scheduler's whim. It reads a monotonic wall clock, since clock() counts processor time on
// some systems, and 64-bit nanoseconds, which outlast the longest pause by centuries.
void sleep(std::uint32_t mseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point goal = Clock::now() + std::chrono::milliseconds(mseconds);
    while (Clock::now() < goal) {
    }
}

}  // namespace aleatorio
