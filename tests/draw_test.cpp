/*
 * Checks draw against raw values chosen by hand instead of taken from a generator, so each result
 * is repeatable. A parameterized suite crosses ranges with raw values and checks the bounds alone;
 * the plain tests then pin exact results that the bounds would let through.
 */
#include "draw.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Raw values that probe the ends of the generator's range and of 32 bits.
const std::uint32_t kRawValues[] = {0,     1,          2,           5,           6,        32767,
                                    32768, 2147483647, 2147483648U, 3000000000U, kMax - 1, kMax};

struct Range {
    std::uint32_t minimo;
    std::uint32_t maximo;
};

class DrawTest : public testing::TestWithParam<Range> {};

TEST_P(DrawTest, StaysInRange) {
    const Range range = GetParam();
    for (const std::uint32_t r : kRawValues) {
        const std::uint32_t numero = draw(range.minimo, range.maximo, r);
        EXPECT_GE(numero, range.minimo) << "r = " << r;
        EXPECT_LE(numero, range.maximo) << "r = " << r;
    }
}

// Covers single-value ranges, ranges above 2147483647, where signed arithmetic would go negative,
// and the full span, whose size kMax - 0 + 1 wraps to 0 in 32 bits.
INSTANTIATE_TEST_SUITE_P(Ranges, DrawTest,
                         testing::Values(Range{1, 6}, Range{5, 7}, Range{0, 0}, Range{9, 9},
                                         Range{2147483648U, 2147483648U}, Range{kMax, kMax},
                                         Range{2147483648U, 2147483650U}, Range{3000000000U, kMax},
                                         Range{kMax - 5, kMax}, Range{0, kMax - 1}, Range{1, kMax},
                                         Range{0, kMax}));

TEST(DrawTest, ReachesEveryValueOfASmallRange) {
    std::set<std::uint32_t> seen;
    // Six raw values for six results: the sets match only if no two raw values share a result.
    for (std::uint32_t r = 0; r < 6; ++r) {
        seen.insert(draw(1, 6, r));
    }
    EXPECT_EQ(seen, (std::set<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(DrawTest, FullSpanTakesTheRawValue) {
    for (const std::uint32_t r : kRawValues) {
        EXPECT_EQ(draw(0, kMax, r), r);
    }
}

TEST(DrawTest, SpanWiderThanTheGeneratorReachesOnlyMinimoPlusRandMax) {
    const std::uint32_t rand_max = RAND_MAX;
    const std::uint32_t minimo = 1000;
    // With a RAND_MAX of 2147483647 this is 2147485647, still below kMax, so the sum does not
    // wrap.
    const std::uint32_t maximo = minimo + rand_max + 1000;  // span of RAND_MAX + 1001
    EXPECT_EQ(draw(minimo, maximo, 0), minimo);
    EXPECT_EQ(draw(minimo, maximo, rand_max), minimo + rand_max);
}

}  // namespace
}  // namespace aleatorio
