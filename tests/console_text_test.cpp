#include "console_text.h"

#include <cstdint>
#include <deque>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "answer.h"

namespace aleatorio {
namespace {

using Status = ConsoleRead::Status;

// A console that gives the reads in turn, then the end of its input, and keeps the order of
// the reads ('r') and the waits for the Ctrl-C handler ('w').
class CannedConsole {
public:
    explicit CannedConsole(std::vector<ConsoleRead> reads)
        : reads_(reads.begin(), reads.end()),
          input_(
              [this] {
                  ++reads_made_;
                  calls_ += 'r';
                  if (reads_.empty()) {
                      return ConsoleRead{Status::kEnd, {}};
                  }
                  ConsoleRead next = std::move(reads_.front());
                  reads_.pop_front();
                  return next;
              },
              [this] { calls_ += 'w'; }) {}

    // all: every byte the readers get, up to the end of the input.
    std::string all() {
        return {std::istreambuf_iterator<char>(&input_), std::istreambuf_iterator<char>()};
    }

    ConsoleInput& input() { return input_; }
    int reads_made() const { return reads_made_; }
    const std::string& calls() const { return calls_; }

private:
    std::deque<ConsoleRead> reads_;
    int reads_made_ = 0;
    std::string calls_;
    ConsoleInput input_;
};

ConsoleRead typed(std::u16string units) { return {Status::kData, std::move(units)}; }

struct InputCase {
    const char* label;
    std::vector<ConsoleRead> reads;
    std::string bytes;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.label; }

class ConsoleInputTest : public testing::TestWithParam<InputCase> {};

TEST_P(ConsoleInputTest, HandsTheReadersWhatWasTypedInUtf8) {
    CannedConsole console(GetParam().reads);
    EXPECT_EQ(console.all(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ConsoleInputTest,
    testing::Values(
        InputCase{"Ascii", {typed(u"datos\r\n")}, "datos\r\n"},
        InputCase{"SeveralAnswersOnALine", {typed(u"datos 2 5 7\r\n")}, "datos 2 5 7\r\n"},
        InputCase{"TwoLines", {typed(u"datos\r\n"), typed(u"2\r\n")}, "datos\r\n2\r\n"},
        InputCase{"OutsideAnyCodePage",
                  {typed(u"sub\uFF0Fx \u03A9 \u00F1\r\n")},
                  "sub\xEF\xBC\x8Fx \xCE\xA9 \xC3\xB1\r\n"},
        InputCase{"SurrogatePair", {typed(u"a\U0001F600\r\n")}, "a\xF0\x9F\x98\x80\r\n"},
        InputCase{"SurrogatePairSplitAcrossReads",
                  {typed(u"a\xD83D"), typed(u"\xDE00\r\n")},
                  "a\xF0\x9F\x98\x80\r\n"},
        InputCase{"LoneHighSurrogate",
                  {typed(u"a\xD83D"
                         u"b")},
                  "a\xEF\xBF\xBD"
                  "b"},
        InputCase{"LoneLowSurrogate", {typed(u"a\xDE00")}, "a\xEF\xBF\xBD"},
        InputCase{"HighSurrogateAtTheEnd", {typed(u"a\xD83D")}, "a\xEF\xBF\xBD"},
        InputCase{"HighSurrogateBeforeCtrlZ", {typed(u"a\xD83D\x1A\r\n")}, "a\xEF\xBF\xBD"},
        InputCase{"HighSurrogateThenCtrlZ",
                  {typed(u"a\xD83D"), typed(u"\x1A\r\n"), typed(u"2\r\n")},
                  "a\xEF\xBF\xBD"},
        InputCase{"CtrlZAtALineStart",
                  {typed(u"datos\r\n"), typed(u"\x1A\r\n"), typed(u"2\r\n")},
                  "datos\r\n"},
        InputCase{"CtrlZAfterAWord", {typed(u"datos\x1A\r\n"), typed(u"2\r\n")}, "datos"},
        InputCase{"NoInput", {}, ""}),
    [](const testing::TestParamInfo<InputCase>& c) { return c.param.label; });

// Once Ctrl-Z has ended the input, the console is not read again: the reads that follow are
// not the run's.
TEST(ConsoleInputEndTest, CtrlZStopsTheReads) {
    CannedConsole console({typed(u"\x1A\r\n"), typed(u"datos\r\n")});
    EXPECT_EQ(console.all(), "");
    EXPECT_EQ(console.all(), "");
    EXPECT_EQ(console.reads_made(), 1);
}

// A number ends where Ctrl-Z ends the input: typed right before it, it is whole, on the line it
// ends or after answers on earlier lines; a typo before it is still refused.
TEST(ConsoleInputEndTest, CtrlZEndsTheLastNumber) {
    CannedConsole whole({typed(u"datos 2\r\n"), typed(u"7\x1A\r\n")});
    std::istream in(&whole.input());
    std::string word;
    std::uint32_t value = 0;
    ASSERT_EQ(read_first_word(in, word), Answer::kRead);
    ASSERT_EQ(read_number(in, value), Answer::kRead);
    ASSERT_EQ(read_number(in, value), Answer::kRead);
    EXPECT_EQ(value, 7U);

    CannedConsole typo({typed(u"1O\x1A\r\n")});
    std::istream typo_in(&typo.input());
    EXPECT_EQ(read_number(typo_in, value), Answer::kInvalid);
}

// A read that Ctrl-C cut short is not the end of the input: after a wait, in which the
// console's handler may end the program, the console is read again, and a process that ignores
// Ctrl-C goes on with its dialogue. Each new read after an abort waits first, so a console that
// keeps aborting cannot spin.
TEST(ConsoleInputEndTest, AbortedReadWaitsThenReadsAgain) {
    const ConsoleRead aborted{Status::kAborted, {}};
    CannedConsole once({typed(u"da"), aborted, typed(u"tos\r\n")});
    EXPECT_EQ(once.all(), "datos\r\n");
    EXPECT_EQ(once.calls(), "rrwrr");

    CannedConsole again({aborted, aborted, typed(u"a\xD83D"), aborted, typed(u"\xDE00\r\n")});
    EXPECT_EQ(again.all(), "a\xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(again.calls(), "rwrwrrwrr");
}

// A console that shows what it is given, and keeps each write's units.
class ShowingConsole {
public:
    explicit ShowingConsole(bool takes = true)
        : output_([this, takes](std::u16string_view units) {
              writes_.emplace_back(units);
              return takes;
          }) {}

    std::ostream& out() { return out_; }
    std::u16string screen() const {
        std::u16string all;
        for (const std::u16string& units : writes_) {
            all += units;
        }
        return all;
    }
    const std::vector<std::u16string>& writes() const { return writes_; }

private:
    std::vector<std::u16string> writes_;
    ConsoleOutput output_;
    std::ostream out_{&output_};
};

struct OutputCase {
    const char* label;
    std::vector<std::string> writes;
    std::u16string shown;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.label; }

class ConsoleOutputTest : public testing::TestWithParam<OutputCase> {};

TEST_P(ConsoleOutputTest, ShowsUtf8AsUtf16WithCrLf) {
    ShowingConsole console;
    for (const std::string& text : GetParam().writes) {
        console.out().write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    EXPECT_TRUE(console.out().good());
    EXPECT_EQ(console.screen(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleOutputTest,
    testing::Values(
        OutputCase{
            "Message", {"\nNo se puede abrir el archivo: "}, u"\r\nNo se puede abrir el archivo: "},
        OutputCase{"Name", {"a\xC3\xB1o\xEF\xBC\x8F\xCE\xA9.csv"}, u"a\u00F1o\uFF0F\u03A9.csv"},
        OutputCase{"OutsideThePlane", {"\xF0\x9F\x98\x80"}, u"\U0001F600"},
        OutputCase{"CutOffHeldForTheNextWrite", {"a\xE2\x82", "\xAC b"}, u"a\u20AC b"},
        OutputCase{"AByteAWrite", {"\xF0", "\x9F", "\x98", "\x80", "\n"}, u"\U0001F600\r\n"},
        OutputCase{"HeldByteThatGoesWrong", {"a\xE2", "b"}, u"a\uFFFDb"},
        OutputCase{"CutOffAtTheEnd", {"a\xE2\x82"}, u"a"},
        OutputCase{"CutOffInvalidPrefix", {"a\xE0\x80"}, u"a\uFFFD\uFFFD"},
        OutputCase{"StrayContinuationByte",
                   {"a\x80"
                    "b"},
                   u"a\uFFFD"
                   "b"},
        OutputCase{"AnsiByte", {"b\xF1os"}, u"b\uFFFDos"},
        OutputCase{"Overlong", {"\xC0\xAF\xE0\x80\xAF"}, u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        OutputCase{"EncodedSurrogate", {"\xED\xA0\x80"}, u"\uFFFD\uFFFD\uFFFD"},
        OutputCase{"BeyondUnicode", {"\xF4\x90\x80\x80"}, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        OutputCase{"Nothing", {}, u""}),
    [](const testing::TestParamInfo<OutputCase>& c) { return c.param.label; });

// Each write reaches the console at once, in one piece, and a write held back whole reaches
// it not at all.
TEST(ConsoleOutputWriteTest, OneConsoleWriteForEachWrite) {
    ShowingConsole console;
    console.out() << "\ndatos";
    console.out() << "\xE2\x82";
    console.out() << "\xAC" << std::flush;
    EXPECT_EQ(console.writes(), (std::vector<std::u16string>{u"\r\ndatos", u"\u20AC"}));
}

// A console that takes nothing fails the write, as a closed one would.
TEST(ConsoleOutputWriteTest, AConsoleThatTakesNothingFailsTheStream) {
    ShowingConsole console(false);
    console.out() << "datos";
    EXPECT_TRUE(console.out().bad());
}

}  // namespace
}  // namespace aleatorio
