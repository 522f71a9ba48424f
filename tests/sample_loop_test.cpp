/*
 * Checks which numbers for_each_sample hands its callback, when it stops and what it returns.
 * Short runs record the numbers through numbers_taken; the full 32-bit run only counts, as storing
 * 2^32 of them would take 16 GiB.
 */
#include "sample_loop.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

// stop_after itself is recorded before the callback returns false, so it ends the list.
std::vector<std::uint32_t> numbers_taken(std::uint32_t veces, std::uint32_t stop_after) {
    std::vector<std::uint32_t> taken;
    for_each_sample(veces, [&](std::uint32_t iteracion) {
        taken.push_back(iteracion);
        return iteracion != stop_after;
    });
    return taken;
}

TEST(SampleLoopTest, CountsFromZeroToVecesIncluded) {
    constexpr std::uint32_t kNever = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(numbers_taken(0, kNever), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(numbers_taken(2, kNever), (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(SampleLoopTest, StopsWhenASampleFails) {
    EXPECT_EQ(numbers_taken(5, 1), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_FALSE(for_each_sample(5, [](std::uint32_t) { return false; }));
    EXPECT_TRUE(for_each_sample(5, [](std::uint32_t) { return true; }));
}

// 2^32 samples: the loop must end after the one numbered 4294967295, not wrap back to 0.
TEST(SampleLoopTest, LargestVecesEnds) {
    // 64 bits wide, since 2^32 calls would bring a 32-bit count back to 0.
    std::uint64_t calls = 0;
    std::uint32_t last = 0;
    const bool done =
        for_each_sample(std::numeric_limits<std::uint32_t>::max(), [&](std::uint32_t iteracion) {
            ++calls;
            last = iteracion;
            // True through call 2^32 and false on the next, so a loop that wrapped would stop with
            // done false.
            return calls <= (std::uint64_t{1} << 32);
        });
    EXPECT_TRUE(done);
    EXPECT_EQ(calls, std::uint64_t{1} << 32);
    EXPECT_EQ(last, std::numeric_limits<std::uint32_t>::max());
}

}  // namespace
}  // namespace aleatorio
