/*
 * Checks one question of the dialogue at a time: ask gets a canned input and a string stream as
 * the console, and each row of the table fixes its result, everything it writes and the answer it
 * stores. The same test body covers words and numbers by passing ask a different reader.
 */
#include "dialogue.h"

#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "messages.h"

namespace aleatorio {
namespace {

struct AskCase {
    const char* label;
    std::string input;
    bool name;  // asked for the name (a word), or for the seconds (a number)
    bool taken;
    std::string_view said_after_the_prompt;
    std::string stored = {};  // the answer taken, written out
};

void PrintTo(const AskCase& c, std::ostream* os) { *os << c.label; }

class AskTest : public testing::TestWithParam<AskCase> {};

// The prompt comes first, then either nothing (the answer was taken) or the reason.
TEST_P(AskTest, ShowsThePromptThenTakesOrExplains) {
    const AskCase& c = GetParam();
    std::istringstream in(c.input);
    std::ostringstream out;
    const std::string_view prompt = c.name ? kNamePrompt : kSecondsPrompt;
    std::string stored;
    if (c.name) {
        EXPECT_EQ(ask(in, out, prompt, read_first_word, stored), c.taken);
    } else {
        std::uint32_t value = 0;
        EXPECT_EQ(ask(in, out, prompt, read_number, value), c.taken);
        // Written out as text so that both kinds of answer share the comparison below: 7 becomes
        // "7".
        stored = c.taken ? std::to_string(value) : "";
    }
    // The whole output is compared, so even a stray line feed after a taken answer fails.
    EXPECT_EQ(out.str(), std::string(prompt) + std::string(c.said_after_the_prompt));
    // After a refusal the stored value is not compared.
    if (c.taken) {
        EXPECT_EQ(stored, c.stored);
    }
}

// The long word has one character more than kMaxWordLength, the shortest that exceeds it.
INSTANTIATE_TEST_SUITE_P(Answers, AskTest,
                         testing::Values(AskCase{"Number", "7\n", false, true, "", "7"},
                                         AskCase{"NotANumber", "x\n", false, false, kInvalidNumber},
                                         AskCase{"NoNumber", "", false, false, kNoAnswer},
                                         AskCase{"Word", "datos\n", true, true, "", "datos"},
                                         AskCase{"WordTooLong",
                                                 std::string(kMaxWordLength + 1, 'x'), true, false,
                                                 kNameTooLong}),
                         [](const testing::TestParamInfo<AskCase>& c) { return c.param.label; });

}  // namespace
}  // namespace aleatorio
