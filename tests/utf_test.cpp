#include "utf.h"

#include <cstddef>
#include <iomanip>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

struct SequenceCase {
    std::string bytes;
    std::size_t length;
    char32_t code_point;
    bool cut_off;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    for (const char byte : c.bytes) {
        *os << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
            << static_cast<unsigned>(static_cast<unsigned char>(byte)) << ' ';
    }
}

constexpr char32_t kR = kReplacement;

class NextUtf8Test : public testing::TestWithParam<SequenceCase> {};

TEST_P(NextUtf8Test, TakesTheWellFormedSequencesOnly) {
    const Utf8Sequence got = next_utf8(GetParam().bytes);
    EXPECT_EQ(got.length, GetParam().length);
    EXPECT_EQ(got.code_point, GetParam().code_point);
    EXPECT_EQ(got.cut_off, GetParam().cut_off);
}

// Each row of the table of well-formed sequences at both ends, the second bytes just outside
// its range, the bytes that lead nothing, and texts that end inside a sequence: one that could
// still be well formed is held as cut off, one that cannot is not.
INSTANTIATE_TEST_SUITE_P(
    Sequences, NextUtf8Test,
    testing::Values(
        // One byte.
        SequenceCase{std::string(1, '\0'), 1, 0x00, false}, SequenceCase{"\x7F", 1, 0x7F, false},
        SequenceCase{"A\x80", 1, U'A', false},
        // C2..DF 80..BF
        SequenceCase{"\xC2\x80", 2, 0x80, false}, SequenceCase{"\xDF\xBF", 2, 0x7FF, false},
        SequenceCase{"\xC2\x7F", 1, kR, false}, SequenceCase{"\xC2\xC0", 1, kR, false},
        // E0 A0..BF 80..BF
        SequenceCase{"\xE0\xA0\x80", 3, 0x800, false},
        SequenceCase{"\xE0\xBF\xBF", 3, 0xFFF, false}, SequenceCase{"\xE0\x9F\xBF", 1, kR, false},
        // E1..EC 80..BF 80..BF
        SequenceCase{"\xE1\x80\x80", 3, 0x1000, false},
        SequenceCase{"\xEC\xBF\xBF", 3, 0xCFFF, false}, SequenceCase{"\xE1\x80\x7F", 1, kR, false},
        SequenceCase{"\xE1\xC0\x80", 1, kR, false},
        // ED 80..9F 80..BF
        SequenceCase{"\xED\x80\x80", 3, 0xD000, false},
        SequenceCase{"\xED\x9F\xBF", 3, 0xD7FF, false}, SequenceCase{"\xED\xA0\x80", 1, kR, false},
        // EE..EF 80..BF 80..BF
        SequenceCase{"\xEE\x80\x80", 3, 0xE000, false},
        SequenceCase{"\xEF\xBF\xBF", 3, 0xFFFF, false},
        // F0 90..BF 80..BF 80..BF
        SequenceCase{"\xF0\x90\x80\x80", 4, 0x10000, false},
        SequenceCase{"\xF0\xBF\xBF\xBF", 4, 0x3FFFF, false},
        SequenceCase{"\xF0\x8F\xBF\xBF", 1, kR, false},
        // F1..F3 80..BF 80..BF 80..BF
        SequenceCase{"\xF1\x80\x80\x80", 4, 0x40000, false},
        SequenceCase{"\xF3\xBF\xBF\xBF", 4, 0xFFFFF, false},
        SequenceCase{"\xF1\x80\x80\xC0", 1, kR, false},
        // F4 80..8F 80..BF 80..BF
        SequenceCase{"\xF4\x80\x80\x80", 4, 0x100000, false},
        SequenceCase{"\xF4\x8F\xBF\xBF", 4, 0x10FFFF, false},
        SequenceCase{"\xF4\x90\x80\x80", 1, kR, false},
        // No sequence begins with a continuation byte, C0, C1 or F5 to FF.
        SequenceCase{"\x80", 1, kR, false}, SequenceCase{"\xBF", 1, kR, false},
        SequenceCase{"\xC0\xAF", 1, kR, false}, SequenceCase{"\xC1\xBF", 1, kR, false},
        SequenceCase{"\xF5\x80\x80\x80", 1, kR, false}, SequenceCase{"\xFF", 1, kR, false},
        // Cut off: well formed so far.
        SequenceCase{"\xC2", 1, kR, true}, SequenceCase{"\xE0\xA0", 2, kR, true},
        SequenceCase{"\xED\x9F", 2, kR, true}, SequenceCase{"\xF4\x8F\xBF", 3, kR, true},
        // Cut off where no well-formed sequence could follow: each byte stands alone.
        SequenceCase{"\xE0\x80", 1, kR, false}, SequenceCase{"\xED\xA0", 1, kR, false},
        SequenceCase{"\xF0\x8F", 1, kR, false}, SequenceCase{"\xF4\x90", 1, kR, false},
        SequenceCase{"\xE1\x80\x41", 1, kR, false}));

// Every scalar value comes back from its UTF-8 and from its UTF-16, which the rows above and
// below pin to the standard's bytes and units.
TEST(UtfTest, EveryScalarValueComesBackWhole) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (is_high_surrogate(c) || is_low_surrogate(c)) {
            continue;
        }
        std::string bytes;
        append_utf8(bytes, c);
        const Utf8Sequence back = next_utf8(bytes);
        ASSERT_EQ(back.length, bytes.size()) << std::hex << c;
        ASSERT_EQ(back.code_point, c) << std::hex << c;
        ASSERT_FALSE(back.cut_off) << std::hex << c;

        std::u16string units;
        append_utf16(units, c);
        if (units.size() == 1) {
            ASSERT_EQ(char32_t{units[0]}, c) << std::hex << c;
        } else {
            ASSERT_EQ(units.size(), 2U) << std::hex << c;
            ASSERT_TRUE(is_high_surrogate(units[0]) && is_low_surrogate(units[1])) << std::hex << c;
            ASSERT_EQ(joined_surrogates(units[0], units[1]), c) << std::hex << c;
        }
    }
}

TEST(UtfTest, WritesTheSupplementaryPlanesAsSurrogatePairs) {
    for (const auto& [code_point, units] :
         {std::pair{char32_t{0xFFFF}, std::u16string(u"\xFFFF")},
          std::pair{char32_t{0x10000}, std::u16string(u"\xD800\xDC00")},
          std::pair{char32_t{0x1F600}, std::u16string(u"\xD83D\xDE00")},
          std::pair{char32_t{0x10FFFF}, std::u16string(u"\xDBFF\xDFFF")}}) {
        std::u16string got;
        append_utf16(got, code_point);
        EXPECT_EQ(got, units) << std::hex << code_point;
    }
}

TEST(UtfTest, TellsTheHalvesOfASurrogatePair) {
    EXPECT_FALSE(is_high_surrogate(0xD7FF));
    EXPECT_TRUE(is_high_surrogate(0xD800));
    EXPECT_TRUE(is_high_surrogate(0xDBFF));
    EXPECT_FALSE(is_high_surrogate(0xDC00));
    EXPECT_FALSE(is_low_surrogate(0xDBFF));
    EXPECT_TRUE(is_low_surrogate(0xDC00));
    EXPECT_TRUE(is_low_surrogate(0xDFFF));
    EXPECT_FALSE(is_low_surrogate(0xE000));
}

}  // namespace
}  // namespace aleatorio
