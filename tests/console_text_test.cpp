#include "console_text.h"

#include <deque>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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

struct OutputCase {
    const char* label;
    std::string utf8;
    std::u16string units;
    std::size_t rest;
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.label; }

class ConsoleUnitsTest : public testing::TestWithParam<OutputCase> {};

TEST_P(ConsoleUnitsTest, ShowsUtf8AsUtf16WithCrLf) {
    std::size_t rest = 99;
    EXPECT_EQ(console_units(GetParam().utf8, rest), GetParam().units);
    EXPECT_EQ(rest, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleUnitsTest,
    testing::Values(
        OutputCase{"Message",
                   "\nNo se puede abrir el archivo: ", u"\r\nNo se puede abrir el archivo: ", 0},
        OutputCase{"Name", "a\xC3\xB1o\xEF\xBC\x8F\xCE\xA9.csv", u"a\u00F1o\uFF0F\u03A9.csv", 0},
        OutputCase{"OutsideThePlane", "\xF0\x9F\x98\x80", u"\U0001F600", 0},
        OutputCase{"CutOffAtTheEnd", "a\xE2\x82", u"a", 2},
        OutputCase{"StrayContinuationByte",
                   "a\x80"
                   "b",
                   u"a\uFFFD"
                   "b",
                   0},
        OutputCase{"AnsiByte", "b\xF1os", u"b\uFFFDos", 0},
        OutputCase{"Overlong", "\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 0},
        OutputCase{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 0},
        OutputCase{"BeyondUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 0},
        OutputCase{"Nothing", "", u"", 0}),
    [](const testing::TestParamInfo<OutputCase>& c) { return c.param.label; });

}  // namespace
}  // namespace aleatorio
