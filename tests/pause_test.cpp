#include "pause.h"

#include <chrono>
#include <cstdint>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds time_sleep(std::uint32_t mseconds) {
    const Clock::time_point start = Clock::now();
    aleatorio::sleep(mseconds);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// A pause must never end early; the upper bound only catches a wrong unit, such as seconds.
TEST(PauseTest, NeverShort) {
    for (const std::uint32_t mseconds : {1U, 10U, 250U}) {
        const std::chrono::milliseconds took = time_sleep(mseconds);
        EXPECT_GE(took.count(), mseconds);
        EXPECT_LT(took.count(), mseconds + 5000);
    }
}

TEST(PauseTest, ZeroReturns) { EXPECT_LT(time_sleep(0).count(), 5000); }

}  // namespace
}  // namespace aleatorio
