#include "draw.h"

#include <cstdint>
#include <limits>
#include <ostream>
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

// The rule itself: the minimum plus the raw value's remainder by the span. Most rows take an r
// past the span, where a clamp, a scaling or a remainder by the wrong span each give another
// number; the last rows have spans wider than Windows' 15-bit and glibc's 31-bit generators,
// and spans one short of 2^32, where the span is counted without wrapping.
struct Rule {
    std::uint32_t minimo;
    std::uint32_t maximo;
    std::uint32_t r;
    std::uint32_t numero;
};

void PrintTo(const Rule& rule, std::ostream* os) {
    *os << "draw(" << rule.minimo << ", " << rule.maximo << ", " << rule.r << ")";
}

class DrawRuleTest : public testing::TestWithParam<Rule> {};

TEST_P(DrawRuleTest, TakesTheMinimumPlusTheRemainderBySpan) {
    const Rule rule = GetParam();
    EXPECT_EQ(draw(rule.minimo, rule.maximo, rule.r), rule.numero);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrawRuleTest,
    testing::Values(Rule{1, 6, 0, 1}, Rule{1, 6, 5, 6}, Rule{1, 6, 6, 1}, Rule{1, 6, 7, 2},
                    Rule{1, 6, 35, 6}, Rule{5, 7, 10, 6}, Rule{0, 0, 2147483647, 0},
                    Rule{9, 9, kMax, 9}, Rule{kMax, kMax, 12345, kMax},
                    Rule{1000, 10999, 32767, 3767}, Rule{1000, 10999, 2147483647, 4647},
                    Rule{2147483648U, 2147483650U, 5, 2147483650U},
                    Rule{1000, 1000 + 40000, 32767, 1000 + 32767},
                    Rule{3000000000U, kMax, kMax, 3410065407U}, Rule{0, kMax - 1, kMax, 0},
                    Rule{1, kMax, kMax, 1}, Rule{1, kMax, kMax - 1, kMax}));

}  // namespace
}  // namespace aleatorio
