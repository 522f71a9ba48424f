#include "answer.h"

#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

// Takes the characters straight from the stream's buffer, so white space is kept and an
// end-of-file flag set by the read before does no harm.
std::string rest_of(std::istream& in) {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct NumberCase {
    // A std::string rather than a pointer, so that a row can hold a zero byte inside its input.
    std::string input;
    Answer answer;
    std::uint32_t value;  // what is stored when the answer is read
    // It is null in the rows that fail, where the test never looks at it.
    const char* rest;     // what a read that succeeds leaves in the input
};

// A value the reads must leave alone when they fail.
constexpr std::uint32_t kUntouched = 12345;

// The limits are tried from both sides: 4294967295 is read, also behind a long run of zeros, so
// the count of digits alone cannot decide, and 4294967296 is refused. 18446744073709551617 is 2^64
// + 1, which would pass for 1 if a 64-bit sum wrapped. A lone sign is invalid, while an input of
// white space only is missing.
const NumberCase kNumberCases[] = {
    {"7", Answer::kRead, 7, ""},
    {"+7", Answer::kRead, 7, ""},
    {"007", Answer::kRead, 7, ""},
    {"0", Answer::kRead, 0, ""},
    {"4294967295", Answer::kRead, 4294967295U, ""},
    {"000000000000000000000000000004294967295", Answer::kRead, 4294967295U, ""},
    {" \t\n\v\f\r42", Answer::kRead, 42, ""},
    {"5 6", Answer::kRead, 5, " 6"},
    {"3\n", Answer::kRead, 3, "\n"},
    {"3\r\n", Answer::kRead, 3, "\r\n"},
    {"3\t\v\f", Answer::kRead, 3, "\t\v\f"},
    // The digits must end the answer: whatever else follows them at once is a typo.
    {"12ab", Answer::kInvalid, kUntouched, nullptr},
    {"0x10", Answer::kInvalid, kUntouched, nullptr},
    {"1.5", Answer::kInvalid, kUntouched, nullptr},
    {"1O", Answer::kInvalid, kUntouched, nullptr},  // a letter O typed for a zero
    {"2x\n", Answer::kInvalid, kUntouched, nullptr},
    {"5-", Answer::kInvalid, kUntouched, nullptr},
    {"10,5", Answer::kInvalid, kUntouched, nullptr},
    {std::string("5\0", 2), Answer::kInvalid, kUntouched, nullptr},
    {"5\xc2\xa0", Answer::kInvalid, kUntouched, nullptr},  // a no-break space is no blank here
    {"4294967295x", Answer::kInvalid, kUntouched, nullptr},
    {"1\xef\xbc\x90", Answer::kInvalid, kUntouched, nullptr},  // a full-width digit zero
    {"-1", Answer::kInvalid, kUntouched, nullptr},
    {"-0", Answer::kInvalid, kUntouched, nullptr},
    {"4294967296", Answer::kInvalid, kUntouched, nullptr},
    {"9999999999", Answer::kInvalid, kUntouched, nullptr},
    {"18446744073709551617", Answer::kInvalid, kUntouched, nullptr},
    {"abc", Answer::kInvalid, kUntouched, nullptr},
    {"++5", Answer::kInvalid, kUntouched, nullptr},
    {"+ 5", Answer::kInvalid, kUntouched, nullptr},
    {"+\n5", Answer::kInvalid, kUntouched, nullptr},
    {"\xef\xbc\x91", Answer::kInvalid, kUntouched, nullptr},  // a full-width digit one
    {"\xff", Answer::kInvalid, kUntouched, nullptr},
    {"+", Answer::kInvalid, kUntouched, nullptr},
    {"  +", Answer::kInvalid, kUntouched, nullptr},
    {"-", Answer::kInvalid, kUntouched, nullptr},
    {"", Answer::kMissing, kUntouched, nullptr},
    {" \n\t ", Answer::kMissing, kUntouched, nullptr},
};

// GoogleTest finds this overload by the argument's namespace and names a failing case by its
// input, quoted and escaped, instead of dumping the bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, FollowsTheRule) {
    const NumberCase& c = GetParam();
    std::istringstream in(c.input);
    std::uint32_t value = kUntouched;
    EXPECT_EQ(read_number(in, value), c.answer);
    // In a row that fails c.value is kUntouched, so this also proves that the read stored nothing.
    EXPECT_EQ(value, c.value);
    if (c.answer == Answer::kRead) {
        EXPECT_EQ(rest_of(in), c.rest);
    } else {
        // A failed read must leave the stream failed too, for callers that test the stream itself.
        EXPECT_TRUE(in.fail());
    }
}

// The prefix makes this suite Inputs/ReadNumberTest, apart from the plain tests declared as
// ReadNumberTest.
INSTANTIATE_TEST_SUITE_P(Inputs, ReadNumberTest, testing::ValuesIn(kNumberCases));

TEST(ReadNumberTest, EndOfInputAfterDigitsLeavesNothingForTheNextRead) {
    std::istringstream in("  25");
    std::uint32_t first = 0;
    std::uint32_t second = kUntouched;
    EXPECT_EQ(read_number(in, first), Answer::kRead);
    EXPECT_EQ(first, 25U);
    // The first read ran into the end of the input while looking for more digits; that must count
    // as success there, and as a missing answer only here.
    EXPECT_EQ(read_number(in, second), Answer::kMissing);
    EXPECT_EQ(second, kUntouched);
}

// Three answers from one input, however they are set apart: the white space after each is
// left for the next read, which skips it.
TEST(ReadNumberTest, AnswersFollowEachOtherOnLinesOrOnOneLine) {
    const std::pair<std::string, std::string> inputs[] = {
        {"2\n5\n7\n", "\n"},
        {"2\r\n5\r\n7\r\n", "\r\n"},
        {"2 5\t7", ""},
        {" 2  +5 007 \n", " \n"},
    };
    for (const auto& [input, rest] : inputs) {
        SCOPED_TRACE(testing::PrintToString(input));
        std::istringstream in(input);
        std::uint32_t veces = 0;
        std::uint32_t minimo = 0;
        std::uint32_t maximo = 0;
        // The reads are asserted, not expected: once one fails, the later ones would only report
        // the same failure again.
        ASSERT_EQ(read_number(in, veces), Answer::kRead);
        ASSERT_EQ(read_number(in, minimo), Answer::kRead);
        ASSERT_EQ(read_number(in, maximo), Answer::kRead);
        EXPECT_EQ(veces, 2U);
        EXPECT_EQ(minimo, 5U);
        EXPECT_EQ(maximo, 7U);
        EXPECT_EQ(rest_of(in), rest);
    }
}

// When the read fails, word holds the sentinel and rest is not compared.
struct WordCase {
    std::string input;
    Answer answer;
    std::string word;  // stored when read
    std::string rest;
};

// It has a space, so no read could return it as a word. It must stay above kWordCases, which
// copies it: objects in one file are initialized in the order they are defined.
const std::string kUntouchedWord = "sin tocar";

void PrintTo(const WordCase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class ReadFirstWordTest : public testing::TestWithParam<WordCase> {};

// The word read, and what stays in the input, are the case's; a refused answer stores nothing.
TEST_P(ReadFirstWordTest, ReadsOneWord) {
    const WordCase& c = GetParam();
    std::istringstream in(c.input);
    std::string word = kUntouchedWord;
    EXPECT_EQ(read_first_word(in, word), c.answer);
    EXPECT_EQ(word, c.word);
    if (c.answer == Answer::kRead) {
        EXPECT_EQ(rest_of(in), c.rest);
    } else {
        EXPECT_TRUE(in.fail());
    }
}

// Only ASCII white space ends a word. The two bytes of a UTF-8 letter stay in it, and so does a
// zero byte: of the five bytes in "a\0b c", three are the word and " c" is left. The explicit
// lengths keep the literals from ending at that zero.
const WordCase kWordCases[] = {
    {"datos", Answer::kRead, "datos", ""},
    {"  \n\tdatos\n2\n", Answer::kRead, "datos", "\n2\n"},
    {"dos palabras", Answer::kRead, "dos", " palabras"},
    {"dir/sub/datos.csv\r\n", Answer::kRead, "dir/sub/datos.csv", "\r\n"},
    {"a\xc3\xb1o\n", Answer::kRead, "a\xc3\xb1o", "\n"},
    {std::string("a\0b c", 5), Answer::kRead, std::string("a\0b", 3), " c"},
    {"", Answer::kMissing, kUntouchedWord, ""},
    {" \t\r\n\v\f", Answer::kMissing, kUntouchedWord, ""},
};

INSTANTIATE_TEST_SUITE_P(Inputs, ReadFirstWordTest, testing::ValuesIn(kWordCases));

const std::string kMark = "\xEF\xBB\xBF";

// A mark at the very start of the input is passed over, once; anywhere else, or cut short,
// its bytes are the word's.
INSTANTIATE_TEST_SUITE_P(
    ByteOrderMark, ReadFirstWordTest,
    testing::Values(WordCase{kMark + "datos\n2\n", Answer::kRead, "datos", "\n2\n"},
                    WordCase{kMark + " \r\ndatos", Answer::kRead, "datos", ""},
                    WordCase{kMark + kMark + "datos", Answer::kRead, kMark + "datos", ""},
                    WordCase{" " + kMark + "datos", Answer::kRead, kMark + "datos", ""},
                    WordCase{"da" + kMark + "tos", Answer::kRead, "da" + kMark + "tos", ""},
                    // A mark cut short is bytes of the word, whatever follows them.
                    WordCase{"\xEF\xBB"
                             "datos",
                             Answer::kRead,
                             "\xEF\xBB"
                             "datos",
                             ""},
                    WordCase{"\xEF\xBB\n2", Answer::kRead, "\xEF\xBB", "\n2"},
                    WordCase{"\xEF", Answer::kRead, "\xEF", ""},
                    WordCase{"\xEF\xBC\x91", Answer::kRead, "\xEF\xBC\x91", ""},
                    WordCase{kMark, Answer::kMissing, kUntouchedWord, ""},
                    WordCase{kMark + "\n\n", Answer::kMissing, kUntouchedWord, ""}));

// Compared without printing: a failure would otherwise show a megabyte of x.
TEST(ReadFirstWordTest, TakesTheLongestWordButNotOneMore) {
    const std::string longest(kMaxWordLength, 'x');
    std::istringstream fits(longest + "\n");
    std::string word;
    EXPECT_EQ(read_first_word(fits, word), Answer::kRead);
    EXPECT_TRUE(word == longest) << "read " << word.size() << " bytes";

    std::istringstream ends_the_input(longest);
    std::uint32_t value = kUntouched;
    EXPECT_EQ(read_first_word(ends_the_input, word), Answer::kRead);
    EXPECT_EQ(read_number(ends_the_input, value), Answer::kMissing);

    // The mark in front is not part of the word.
    std::istringstream behind_a_mark("\xEF\xBB\xBF" + longest);
    EXPECT_EQ(read_first_word(behind_a_mark, word), Answer::kRead);
    EXPECT_TRUE(word == longest) << "read " << word.size() << " bytes";

    std::istringstream too_long(longest + "x\n");
    word = kUntouchedWord;
    EXPECT_EQ(read_first_word(too_long, word), Answer::kTooLong);
    EXPECT_EQ(word, kUntouchedWord);
}

TEST(ReadFirstWordTest, WordEndingTheInputLeavesNothingForTheNumber) {
    std::istringstream in("datos");
    std::string word;
    std::uint32_t value = kUntouched;
    EXPECT_EQ(read_first_word(in, word), Answer::kRead);
    EXPECT_EQ(read_number(in, value), Answer::kMissing);
    EXPECT_EQ(value, kUntouched);
}

TEST(ReadFirstWordTest, SecondWordMeetsTheNumberRead) {
    std::istringstream in("datos extra\n2\n");
    std::string word;
    std::uint32_t value = kUntouched;
    EXPECT_EQ(read_first_word(in, word), Answer::kRead);
    EXPECT_EQ(read_number(in, value), Answer::kInvalid);
}

}  // namespace
}  // namespace aleatorio
