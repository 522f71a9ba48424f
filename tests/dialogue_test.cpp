#include "dialogue.h"

#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "messages.h"

namespace aleatorio {
namespace {

struct AskCase {
    const char* input;
    bool taken;
    std::string_view said_after_the_prompt;
};

class AskNumberTest : public testing::TestWithParam<AskCase> {};

// The prompt comes first, then either nothing (the answer was taken) or the reason.
TEST_P(AskNumberTest, ShowsThePromptThenTakesOrExplains) {
    std::istringstream in(GetParam().input);
    std::ostringstream out;
    std::uint32_t value = 0;
    EXPECT_EQ(ask(in, out, kSecondsPrompt, read_number, value), GetParam().taken);
    EXPECT_EQ(out.str(),
              std::string(kSecondsPrompt) + std::string(GetParam().said_after_the_prompt));
}

INSTANTIATE_TEST_SUITE_P(Answers, AskNumberTest,
                         testing::Values(AskCase{"7\n", true, ""},
                                         AskCase{"x\n", false, kInvalidNumber},
                                         AskCase{"", false, kNoAnswer}));

TEST(AskWordTest, ExplainsANameTooLong) {
    std::istringstream in(std::string(kMaxWordLength + 1, 'x'));
    std::ostringstream out;
    std::string word;
    EXPECT_FALSE(ask(in, out, kNamePrompt, read_word, word));
    EXPECT_EQ(out.str(), std::string(kNamePrompt) + std::string(kNameTooLong));
}

TEST(AskWordTest, TakesAWord) {
    std::istringstream in("datos\n");
    std::ostringstream out;
    std::string word;
    EXPECT_TRUE(ask(in, out, kNamePrompt, read_word, word));
    EXPECT_EQ(word, "datos");
    EXPECT_EQ(out.str(), kNamePrompt);
}

}  // namespace
}  // namespace aleatorio
