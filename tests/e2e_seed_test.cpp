// The generator's seed, seen from outside: the time in seconds when the run starts drawing.
// Runs in different seconds draw different series; runs that start drawing in the same second
// draw the same one.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace e2e {
namespace {

// Three samples over the widest range: two series from different seeds that still came out
// alike would be a chance of one in 2^45 even with the 15-bit generator of Windows' C library.
const std::string kFirstAnswers = "\n2\n0\n";
const std::string kLastAnswer = "4294967295\n";
constexpr std::size_t kSamples = 3;

// numbers: the series a finished run drew, in order.
std::vector<std::uint32_t> numbers(const Child& child) {
    std::vector<std::uint32_t> drawn;
    for (const Trace& trace : traces_in(child.output())) {
        drawn.push_back(trace.numero);
    }
    return drawn;
}

// finish: waits for the end of a run that has all its answers, and its series.
std::vector<std::uint32_t> finish(Child& child) {
    child.close_input();
    const auto status = child.wait_exit(kRunTimeout);
    EXPECT_TRUE(exited_with(status, 0)) << child.output();
    std::vector<std::uint32_t> drawn = numbers(child);
    EXPECT_EQ(drawn.size(), kSamples) << child.output();
    return drawn;
}

// next_second: waits for the test's clock to turn to the next second, and returns it: what is
// done at once after it has most of that second to be done in.
std::time_t next_second() {
    const std::time_t now = std::time(nullptr);
    std::time_t next = now;
    while (next == now) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        next = std::time(nullptr);
    }
    return next;
}

// A run lasts its pauses, so each run here starts drawing seconds after the one before it.
TEST_F(RunTest, RunsOneAfterAnotherDrawDifferentSeries) {
    Child first = start();
    first.send("uno" + kFirstAnswers + kLastAnswer);
    const std::vector<std::uint32_t> before = finish(first);
    Child second = start();
    second.send("dos" + kFirstAnswers + kLastAnswer);
    const std::vector<std::uint32_t> after = finish(second);
    EXPECT_NE(before, after) << "two runs seconds apart drew the same series";
}

// Both runs wait at their last question, get their last answer at once just after the test's
// own clock turns a second, and are seen to draw before it leaves that second: both seeded
// within it. When the bracket crosses a second the pair proves nothing, and another pair is
// run.
TEST_F(RunTest, RunsStartedInTheSameSecondDrawAlike) {
    constexpr int kPairs = 5;
    const std::string maximum_prompt = with_line_ends(kMaximumPrompt);
    const std::string first_trace = with_line_ends(kTraceHead + "0" + kTraceMiddle);
    for (int pair = 0; pair < kPairs; ++pair) {
        Child one = start();
        Child two = start();
        one.send("uno" + kFirstAnswers);
        two.send("dos" + kFirstAnswers);
        ASSERT_TRUE(one.wait_for(maximum_prompt, kPromptTimeout)) << one.output();
        ASSERT_TRUE(two.wait_for(maximum_prompt, kPromptTimeout)) << two.output();

        const std::time_t opened = next_second();
        one.send(kLastAnswer);
        two.send(kLastAnswer);
        ASSERT_TRUE(one.wait_for(first_trace, kPromptTimeout)) << one.output();
        ASSERT_TRUE(two.wait_for(first_trace, kPromptTimeout)) << two.output();
        const std::time_t closed = std::time(nullptr);

        const std::vector<std::uint32_t> drawn_one = finish(one);
        const std::vector<std::uint32_t> drawn_two = finish(two);
        if (opened == closed) {
            EXPECT_EQ(drawn_one, drawn_two) << "two runs seeded in the same second";
            return;
        }
    }
    FAIL() << "every one of " << kPairs << " pairs started drawing across a second";
}

}  // namespace
}  // namespace e2e
