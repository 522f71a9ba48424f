#include "pause.h"

#include <chrono>
#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "needs.h"
#include "schedstat.h"

namespace aleatorio {
namespace {

using Clock = std::chrono::steady_clock;

// in_ms: a duration in milliseconds, as a failure shows it.
double in_ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A pause never ends early. A pause far too long (a wrong unit, such as seconds) shows in the
// end-to-end runs, which a pause of a thousand seconds takes past their deadline.
TEST(PauseTest, NeverShort) {
    for (const std::uint32_t mseconds : {1U, 10U, 250U}) {
        const Clock::time_point start = Clock::now();
        spin_for(mseconds);
        EXPECT_GE(in_ms(Clock::now() - start), mseconds);
    }
}

// The pause spins: its thread demands a core for all of it, as schedstat.h counts it, where a
// pause asleep in the system would demand next to nothing. Half is ample room for the reads.
TEST(PauseTest, KeepsItsThreadOnACore) {
    NEEDS(demanded(kOwnSchedstat), "schedstat in /proc, the scheduler's account of a thread");
    const std::optional<std::chrono::nanoseconds> before = demanded(kOwnSchedstat);
    const Clock::time_point start = Clock::now();
    spin_for(250);
    const Clock::time_point end = Clock::now();
    const std::optional<std::chrono::nanoseconds> after = demanded(kOwnSchedstat);
    ASSERT_TRUE(before && after);
    EXPECT_GE(in_ms(*after - *before) * 2, in_ms(end - start))
        << "the processor time the pause demanded, against the time it took";
}

}  // namespace
}  // namespace aleatorio
