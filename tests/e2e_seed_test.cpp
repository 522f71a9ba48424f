// The generator's seed, seen from outside: the time in seconds when the run starts drawing,
// taken once. A run's records are the C library's series from that second, through the draw's
// rule; runs in different seconds draw different series; runs that start drawing in the same
// second draw the same one, however far apart their later samples fall.
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace e2e {
namespace {

class SeedTest : public ProgramTest {};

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
    EXPECT_TRUE(exited_with(status, 0))
        << (!status                ? std::string("still running")
            : WIFSIGNALED(*status) ? "ended by signal " + std::to_string(WTERMSIG(*status))
                                   : "ended " + std::to_string(WEXITSTATUS(*status)))
        << " after " << between(child.started(), Clock::now()).count() << " ms:\n"
        << child.output();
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

// generator_series: the first count values of the C library's generator after srand(seed), as
// the program under test draws them. The Windows build draws with msvcrt's, a linear
// congruential generator of 15-bit values that this process does not have; the Linux build with
// the C library this process has too.
std::vector<std::uint32_t> generator_series(std::time_t seed, std::size_t count) {
    std::vector<std::uint32_t> series;
    auto state = static_cast<std::uint32_t>(seed);
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::srand(static_cast<unsigned>(seed));
    for (std::size_t i = 0; i < count; ++i) {
        if (windows_program()) {
            state = state * 214013U + 2531011U;
            series.push_back((state >> 16U) & 0x7fffU);
        } else {
            // NOLINTNEXTLINE(cert-msc30-c,cert-msc50-cpp)
            series.push_back(static_cast<std::uint32_t>(std::rand()));
        }
    }
    return series;
}

// records_in: the numbers of a sample file, one a line.
std::vector<std::uint32_t> records_in(const std::string& text) {
    std::vector<std::uint32_t> records;
    std::istringstream lines(text);
    for (std::uint32_t numero = 0; lines >> numero;) {
        records.push_back(numero);
    }
    return records;
}

// A range far narrower than the generator's, so that every record is the minimum plus the
// generator's value modulo the span, and a series seeded in another second, by another rule or
// in another order shows at once. The seed is bracketed by the test's own clock: read before
// the last answer is sent and again once the first trace line is out.
TEST_F(SeedTest, RecordsAreTheGeneratorsSeriesFromTheRunsSecondThroughTheRule) {
    constexpr std::uint32_t kMinimo = 1000;
    constexpr std::uint32_t kSpan = 10000;
    Child child = start();
    child.send("serie\n2\n" + std::to_string(kMinimo) + "\n");  // kSamples samples
    ASSERT_TRUE(child.wait_for(with_line_ends(kMaximumPrompt), kPromptTimeout)) << child.output();
    const std::time_t from = std::time(nullptr);
    child.send(std::to_string(kMinimo + kSpan - 1) + "\n");
    ASSERT_TRUE(child.wait_for(with_line_ends(kTraceHead + "0" + kTraceMiddle), kPromptTimeout))
        << child.output();
    const std::time_t to = std::time(nullptr);
    const std::vector<std::uint32_t> shown = finish(child);
    const std::vector<std::uint32_t> records = records_in(dir_.read("serie.csv"));
    ASSERT_EQ(records, shown);

    std::string expected;
    for (std::time_t seed = from; seed <= to; ++seed) {
        std::vector<std::uint32_t> drawn;
        for (const std::uint32_t r : generator_series(seed, kSamples)) {
            drawn.push_back(kMinimo + r % kSpan);
        }
        if (drawn == records) {
            return;
        }
        for (const std::uint32_t numero : drawn) {
            expected += " " + std::to_string(numero);
        }
        expected += " (seed " + std::to_string(seed) + ");";
    }
    std::string got;
    for (const std::uint32_t numero : records) {
        got += " " + std::to_string(numero);
    }
    FAIL() << "the records" << got
           << " are none of the series seeded in the run's seconds:" << expected;
}

// A run lasts its pauses, so each run here starts drawing seconds after the one before it.
TEST_F(SeedTest, RunsOneAfterAnotherDrawDifferentSeries) {
    Child first = start();
    first.send("uno" + kFirstAnswers + kLastAnswer);
    const std::vector<std::uint32_t> before = finish(first);
    Child second = start();
    second.send("dos" + kFirstAnswers + kLastAnswer);
    const std::vector<std::uint32_t> after = finish(second);
    EXPECT_NE(before, after) << "two runs seconds apart drew the same series";
}

// How the second run of a pair goes on once its first trace line is out.
struct SecondRun {
    const char* label;
    // Stopped there (SIGSTOP) and resumed seconds after the second the pair was answered in,
    // so that a run taking the time again for a later sample would take a later one.
    bool stopped;
};

void PrintTo(const SecondRun& run, std::ostream* os) { *os << run.label; }

class SameSecondTest : public ProgramTest, public testing::WithParamInterface<SecondRun> {};

// Both runs wait at their last question, get their last answer at once just after the test's
// own clock turns a second, and are seen to draw before it leaves that second: both seeded
// within it, once, so the whole series is alike however long the second run is held up after
// its first sample. When the bracket crosses a second the pair proves nothing, and another pair
// is run.
TEST_P(SameSecondTest, DrawAlike) {
    const bool stopped = GetParam().stopped;
    if (stopped && windows_program()) {
        GTEST_SKIP() << "a Windows program gets no POSIX signals; it draws with the same code";
    }
    constexpr int kPairs = 5;
    // Counted from the end of the answered second: the first run draws its next sample in the
    // second after that one, the stopped run its own at once when resumed, two seconds later.
    constexpr auto kResumedAfterTheSecond = std::chrono::milliseconds(2500);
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
        ASSERT_TRUE(two.wait_for(first_trace, kPromptTimeout)) << two.output();
        if (stopped) {
            two.signal(SIGSTOP);
        }
        ASSERT_TRUE(one.wait_for(first_trace, kPromptTimeout)) << one.output();
        const std::time_t closed = std::time(nullptr);
        if (stopped) {
            std::this_thread::sleep_until(std::chrono::system_clock::from_time_t(opened) +
                                          std::chrono::seconds(1) + kResumedAfterTheSecond);
            two.signal(SIGCONT);
        }

        const std::vector<std::uint32_t> drawn_one = finish(one);
        const std::vector<std::uint32_t> drawn_two = finish(two);
        if (opened == closed) {
            EXPECT_EQ(drawn_one, drawn_two) << "two runs seeded in the same second";
            return;
        }
    }
    FAIL() << "every one of " << kPairs << " pairs started drawing across a second";
}

INSTANTIATE_TEST_SUITE_P(Pairs, SameSecondTest,
                         testing::Values(SecondRun{"BothRunning", false},
                                         SecondRun{"SecondStoppedAfterItsFirstSample", true}),
                         [](const testing::TestParamInfo<SecondRun>& run) {
                             return run.param.label;
                         });

}  // namespace
}  // namespace e2e
