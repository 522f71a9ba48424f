// End-to-end runs: the program answered through pipes or a pseudo-terminal, checked on its
// console bytes, its exit status, its timing and its file.
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"
#include "needs.h"
#include "schedstat.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using namespace std::string_literals;

class RunTest : public ProgramTest {};

// answers: the four answers as a script sends them, one a line.
std::string answers(const std::string& word, std::uint32_t veces, std::uint32_t minimo,
                    std::uint32_t maximo) {
    return word + "\n" + std::to_string(veces) + "\n" + std::to_string(minimo) + "\n" +
           std::to_string(maximo) + "\n";
}

struct SampleRun {
    const char* label;
    std::string word;
    std::uint32_t veces;
    std::uint32_t minimo;
    std::uint32_t maximo;
};

void PrintTo(const SampleRun& run, std::ostream* os) { *os << run.label; }

class SampleRunTest : public ProgramTest, public testing::WithParamInterface<SampleRun> {};

// Every run shows the whole transcript, draws veces + 1 numbers in the range into the file,
// shows each line a while before the next, and lasts its pauses.
TEST_P(SampleRunTest, DrawsVecesPlusOneSamplesInRange) {
    const SampleRun& run = GetParam();
    const fs::path folder = fs::path(run.word).parent_path();
    if (!folder.empty()) {
        fs::create_directories(dir_.path() / folder);
    }
    Child child = start();
    const auto status = run_piped(child, answers(run.word, run.veces, run.minimo, run.maximo));
    ASSERT_TRUE(exited_with(status, 0)) << child.output();

    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), run.veces + 1U) << child.output();
    for (std::uint32_t i = 0; i < traces.size(); ++i) {
        EXPECT_EQ(traces[i].iteracion, i);
        EXPECT_GE(traces[i].numero, run.minimo);
        EXPECT_LE(traces[i].numero, run.maximo);
    }
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + trace_text(traces) + kClosing));
    EXPECT_EQ(child.errors(), "");
    EXPECT_EQ(dir_.read(run.word + ".csv"), records_of(traces, traces.size()));
    // A one-second pause after each sample and the closing three: never shorter.
    EXPECT_GE(between(child.started(), child.ended()), milliseconds(1000 * (run.veces + 1) + 3000));
    expect_shown_before_pauses(child, traces, child.output().rfind(with_line_ends(kClosing)));
}

const std::string kLongFolder(200, 'd');

INSTANTIATE_TEST_SUITE_P(
    Runs, SampleRunTest,
    testing::Values(SampleRun{"Dialogue", "datos", 2, 5, 7}, SampleRun{"Zeros", "ceros", 0, 0, 0},
                    SampleRun{"LargestValueOnly", "tope", 0, 4294967295U, 4294967295U},
                    SampleRun{"AboveTwoToThe31", "alto", 1, 3000000000U, 3000000002U},
                    SampleRun{"FullSpan", "todo", 1, 0, 4294967295U},
                    SampleRun{"CsvWordGetsTheSuffixAgain", "datos.csv", 0, 1, 6},
                    SampleRun{"LongPathInsideFolders",
                              kLongFolder + "/" + kLongFolder + "/" + kLongFolder + "/" +
                                  std::string(200, 'n'),
                              0, 1, 6}),
    [](const testing::TestParamInfo<SampleRun>& run) { return run.param.label; });

// A script may give every answer on one line, set apart by any blanks, and end it as Windows
// does: each number still ends at the white space after it.
TEST_F(RunTest, TakesTheAnswersFromOneLineEndedByCrLf) {
    Child child = start();
    const auto status = run_piped(child, "datos 1  5\t7\r\n");
    ASSERT_TRUE(exited_with(status, 0)) << child.output();
    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 2U) << child.output();
    for (const Trace& trace : traces) {
        EXPECT_GE(trace.numero, 5U);
        EXPECT_LE(trace.numero, 7U);
    }
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + trace_text(traces) + kClosing));
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, traces.size()));
}

// The raw bytes on a terminal; the screen, for a Windows build too, is in the typed sessions.
TEST_F(RunTest, TerminalSessionShowsTheTranscript) {
    if (windows_program()) {
        GTEST_SKIP() << "Wine's console redraws what it shows with control sequences of its "
                        "own: its screen is compared instead, in the typed sessions";
    }
    Child child = start(Console::kTerminal);
    const std::pair<std::string, std::string> dialogue[] = {{kNamePrompt, "datos"},
                                                            {kSecondsPrompt, "2"},
                                                            {kMinimumPrompt, "5"},
                                                            {kMaximumPrompt, "7"}};
    std::string typed;
    std::size_t seen = 0;
    // Each answer is typed only once its prompt is on the screen, and Enter is a carriage
    // return, as a keyboard sends it; the terminal echoes it as a line end.
    for (const auto& [prompt, answer] : dialogue) {
        const auto at = child.wait_for(on_terminal(prompt), kPromptTimeout, seen);
        ASSERT_TRUE(at) << "prompt not shown: " << child.output();
        seen = *at + on_terminal(prompt).size();
        child.send(answer + "\r");
        typed += prompt + answer + "\n";
    }
    const auto status = child.wait_exit(kRunTimeout);
    ASSERT_TRUE(exited_with(status, 0)) << child.output();

    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 3U) << child.output();
    EXPECT_EQ(child.output(), on_terminal(typed + trace_text(traces) + kClosing));
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, 3));
    expect_shown_before_pauses(child, traces, child.output().rfind(on_terminal(kClosing)));
}

struct Refusal {
    const char* label;
    std::string answers;
    std::string output;
};

void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.label; }

class RefusalTest : public ProgramTest, public testing::WithParamInterface<Refusal> {};

// One message, status 1 at once, and nothing on disk.
TEST_P(RefusalTest, EndsAtOnceWithOneMessageAndNoFile) {
    const Refusal& refusal = GetParam();
    Child child = start();
    const auto status = run_piped(child, refusal.answers);
    ASSERT_TRUE(exited_with(status, 1)) << child.output();
    EXPECT_EQ(child.output(), with_line_ends(refusal.output));
    EXPECT_EQ(child.errors(), "");
    EXPECT_LT(between(child.arrival(child.output().size() - 1), child.ended()), kRefusalEndsWithin);
    EXPECT_TRUE(fs::is_empty(dir_.path())) << "the refusal left something on disk";
}

const std::string kTooLongForTheFileSystem(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusalTest,
    testing::Values(
        Refusal{"InvertedRange", "datos\n2\n7\n3\n", kPrompts + kRangeError},
        Refusal{"MissingFolder", "nada/datos\n2\n5\n7\n", kPrompts + kOpenError + "nada/datos.csv"},
        Refusal{"NameTheFileSystemRefuses", kTooLongForTheFileSystem + "\n0\n1\n6\n",
                kPrompts + kOpenError + kTooLongForTheFileSystem + ".csv"},
        Refusal{"NameWithANulByte", "ab\0cd\n0\n1\n6\n"s, kPrompts + kOpenError + "ab\0cd.csv"s},
        Refusal{"NameBeyondAnyFileSystem", std::string(kMaxWordLength + 1, 'x') + "\n0\n1\n6\n",
                kNamePrompt + kTooLong},
        Refusal{"NoName", "", kNamePrompt + kNoAnswer},
        Refusal{"OnlyWhiteSpace", " \n\t\n", kNamePrompt + kNoAnswer},
        Refusal{"NoSeconds", "datos", kNamePrompt + kSecondsPrompt + kNoAnswer},
        Refusal{"NoMinimum", "datos\n2\n",
                kNamePrompt + kSecondsPrompt + kMinimumPrompt + kNoAnswer},
        Refusal{"NoMaximum", "datos\n2\n5\n", kPrompts + kNoAnswer},
        Refusal{"MinusOneSeconds", "datos\n-1\n5\n7\n", kNamePrompt + kSecondsPrompt + kInvalid},
        Refusal{"LettersForSeconds", "datos\nabc\n5\n7\n", kNamePrompt + kSecondsPrompt + kInvalid},
        Refusal{"SecondWordOfTheName", "datos extra\n2\n5\n7\n",
                kNamePrompt + kSecondsPrompt + kInvalid},
        Refusal{"MinusZeroMinimum", "datos\n2\n-0\n7\n",
                kNamePrompt + kSecondsPrompt + kMinimumPrompt + kInvalid},
        Refusal{"MaximumAbove32Bits", "datos\n2\n5\n4294967296\n", kPrompts + kInvalid},
        // A typo after the digits is refused at its own prompt, not at the next one, and in
        // the last answer too, which no later read would look at.
        Refusal{"LetterAfterTheSeconds", "datos\n2x\n5\n7\n",
                kNamePrompt + kSecondsPrompt + kInvalid},
        Refusal{"LetterOForAZeroInTheMaximum", "datos\n2\n0\n1O\n", kPrompts + kInvalid},
        Refusal{"DecimalMaximumEndingTheInput", "datos\r\n2\r\n5\r\n7.5", kPrompts + kInvalid}),
    [](const testing::TestParamInfo<Refusal>& refusal) { return refusal.param.label; });

// The longest name the program takes gets as far as the file system, which refuses it; one
// byte more is refused as too long (NameBeyondAnyFileSystem).
TEST_F(RunTest, TakesANameOfTheLongestLength) {
    const std::string longest(kMaxWordLength, 'x');
    Child child = start();
    ASSERT_TRUE(exited_with(run_piped(child, longest + "\n0\n1\n6\n"), 1))
        << child.output().substr(0, 1000);
    // Compared without printing: a failure would otherwise show a megabyte of x.
    EXPECT_TRUE(child.output() == with_line_ends(kPrompts + kOpenError + longest + ".csv"))
        << child.output().substr(0, 1000);
}

TEST_F(RunTest, InvertedRangeKeepsAnExistingFile) {
    dir_.write("datos.csv", "1\n2\n3\n");
    Child child = start();
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n2\n7\n3\n"), 1));
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + kRangeError));
    EXPECT_EQ(dir_.read("datos.csv"), "1\n2\n3\n");
}

// What was typed at the seconds prompt, and what the program says after that prompt.
struct Typed {
    const char* label;
    std::string text;
    std::string verdict;
};

void PrintTo(const Typed& typed, std::ostream* os) { *os << typed.label; }

// How the answer ends: a line end, or the end of the input right after it.
struct Ending {
    const char* label;
    std::string text;
};

void PrintTo(const Ending& ending, std::ostream* os) { *os << ending.label; }

class AnswerEndingTest : public ProgramTest,
                         public testing::WithParamInterface<std::tuple<Typed, Ending>> {};

// Something typed that is not a number is refused as such however the input ends; only an
// input that ends with nothing but blanks says that no answer came.
TEST_P(AnswerEndingTest, GivesOneVerdictWhicheverWayTheAnswerEnds) {
    const auto& [typed, ending] = GetParam();
    Child child = start();
    const auto status = run_piped(child, "datos\n" + typed.text + ending.text);
    ASSERT_TRUE(exited_with(status, 1)) << child.output();
    EXPECT_EQ(child.output(), with_line_ends(kNamePrompt + kSecondsPrompt + typed.verdict));
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

const Typed kTyped[] = {
    {"Nothing", "", kNoAnswer},
    {"Blanks", " \t ", kNoAnswer},
    {"Plus", "+", kInvalid},
    {"Minus", "-", kInvalid},
    {"PlusSeven", "+7", kMinimumPrompt + kNoAnswer},
    {"Letter", "x", kInvalid},
    {"DigitThenLetter", "2x", kInvalid},
};

const Ending kEndings[] = {{"LineEnd", "\n"}, {"EndOfInput", ""}};

INSTANTIATE_TEST_SUITE_P(Answers, AnswerEndingTest,
                         testing::Combine(testing::ValuesIn(kTyped), testing::ValuesIn(kEndings)),
                         [](const testing::TestParamInfo<std::tuple<Typed, Ending>>& run) {
                             return std::string(std::get<0>(run.param).label) + "Then" +
                                    std::get<1>(run.param).label;
                         });

// --version and --help answer at once, as an installed command does, and ask nothing.
TEST_F(RunTest, VersionAndHelpAnswerWithoutARun) {
    Child version = start(Console::kPipes, {"--version"});
    ASSERT_TRUE(exited_with(run_piped(version, "datos\n0\n1\n6\n"), 0)) << version.output();
    EXPECT_EQ(version.output(), with_line_ends("aleatorio " ALEATORIO_TEST_VERSION "\n"));

    Child help = start(Console::kPipes, {"otra", "--help"});
    ASSERT_TRUE(exited_with(run_piped(help, "datos\n0\n1\n6\n"), 0)) << help.output();
    EXPECT_EQ(help.output().rfind("Uso: aleatorio [--help | --version]" + line_end(), 0), 0U)
        << help.output();
    EXPECT_NE(help.output().find("man aleatorio"), std::string::npos) << help.output();
    EXPECT_EQ(help.output().find(kNamePrompt), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// Where an answer goes, as a redirection of the program's standard output: made ready by a
// script before the program runs, under a file size limit when one is given, and leaving in
// the folder the file it names, if any.
struct Sink {
    const char* label;
    std::string redirection;
    std::string before = {};
    std::size_t size_limit = 0;
    std::string leaves = {};
};

void PrintTo(const Sink& sink, std::ostream* os) { *os << sink.label; }

class FailedAnswerTest : public ProgramTest,
                         public testing::WithParamInterface<std::tuple<const char*, Sink>> {};

// The reply to --version or --help is the command's whole job: one that cannot be written out
// ends with status 1, not by a signal.
TEST_P(FailedAnswerTest, EndsWithStatusOne) {
    const auto& [argument, sink] = GetParam();
    NEEDS(sink.redirection.find("/dev/full") == std::string::npos || fs::exists("/dev/full"),
          "/dev/full, a device that is always full");
    NEEDS(sink.size_limit == 0 || on_path("prlimit"), "prlimit, to set a file size limit");
    Child child = sink.size_limit > 0
                      ? start_limited(sink.size_limit, sink.redirection, {argument})
                      : start_in_shell(sink.before + "exec \"$@\" " + sink.redirection, {argument});
    const auto status = child.wait_exit(kRunTimeout);
    ASSERT_TRUE(exited_with(status, 1))
        << (status && WIFSIGNALED(*status) ? "ended by signal " + std::to_string(WTERMSIG(*status))
                                           : child.errors());
    std::vector<fs::path> left;
    if (!sink.leaves.empty()) {
        left.push_back(dir_.path() / sink.leaves);
    }
    EXPECT_EQ(files_under(dir_.path()), left);
}

const Sink kSinks[] = {
    {"FullDisk", ">/dev/full"},
    {"ClosedOutput", ">&-"},
    // A pipe whose reader has gone: the only reader, opened with it, is closed at once.
    {"PipeWithNoReader", ">&4 4>&-", "mkfifo tubo && exec 3<>tubo 4>tubo 3<&- && rm tubo && "},
    // Shorter than either answer.
    {"FilePastItsSizeLimit", ">respuesta.txt", "", 10, "respuesta.txt"},
};

INSTANTIATE_TEST_SUITE_P(Answers, FailedAnswerTest,
                         testing::Combine(testing::Values("--version", "--help"),
                                          testing::ValuesIn(kSinks)),
                         [](const testing::TestParamInfo<std::tuple<const char*, Sink>>& run) {
                             return std::string(std::get<0>(run.param) + 2) + "Into" +
                                    std::get<1>(run.param).label;
                         });

// process_demand: what the process's threads have demanded of the processors so far, as
// schedstat.h counts it; nothing when the system does not say.
std::optional<std::chrono::nanoseconds> process_demand(pid_t pid) {
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    std::error_code error;
    std::optional<std::chrono::nanoseconds> total;
    for (fs::directory_iterator it(tasks, error), end; !error && it != end; it.increment(error)) {
        // A thread that ends meanwhile takes its account with it.
        if (const auto thread = demanded(it->path() / "schedstat")) {
            total = total.value_or(std::chrono::nanoseconds{0}) + *thread;
        }
    }
    return total;
}

// still_running: whether the process has not yet ended (a child not reaped stays a zombie).
bool still_running(pid_t pid) {
    std::ifstream in(fs::path("/proc") / std::to_string(pid) / "stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t name_end = stat.rfind(") ");
    return name_end != std::string::npos && name_end + 2 < stat.size() &&
           stat[name_end + 2] != 'Z' && stat[name_end + 2] != 'X';
}

// The pause is a busy wait: all through it the program runs on a core, or waits for one when
// other work holds them all, and so demands the processors for as long as the pause lasts,
// however loaded the machine is. A pause that slept in the system would demand next to
// nothing. Half is ample room for the reads' own timing.
TEST_F(RunTest, PauseKeepsACoreBusy) {
    NEEDS(demanded(kOwnSchedstat), "schedstat in /proc, the scheduler's account of a thread");
    Child child = start();
    child.send(answers("datos", 0, 1, 6));
    child.close_input();
    // The one sample's pause lies between its line and the closing message.
    ASSERT_TRUE(child.wait_for(with_line_ends(kTraceHead + "0" + kTraceMiddle), kPromptTimeout))
        << child.output();
    const std::optional<std::chrono::nanoseconds> before = process_demand(child.pid());
    const Clock::time_point from = Clock::now();
    ASSERT_TRUE(child.wait_for(with_line_ends(kClosing), kPromptTimeout)) << child.output();
    const Clock::time_point to = Clock::now();
    const std::optional<std::chrono::nanoseconds> after = process_demand(child.pid());
    ASSERT_TRUE(before && after) << "no schedstat for the program's threads";
    // The closing pause follows, three seconds long: a program that had ended already would
    // count time after its end as time it did not demand.
    ASSERT_TRUE(still_running(child.pid())) << "the test saw the closing message too late";

    const auto demanded = std::chrono::duration_cast<milliseconds>(*after - *before);
    const milliseconds elapsed = between(from, to);
    EXPECT_GE(demanded.count() * 2, elapsed.count())
        << "the program demanded " << demanded.count() << " ms of processor time in "
        << elapsed.count() << " ms of its pause";
    EXPECT_TRUE(exited_with(child.wait_exit(kRunTimeout), 0)) << child.output();
}

TEST_F(RunTest, OtherArgumentsAreIgnored) {
    Child child = start(Console::kPipes, {"datos", "-h", "--"});
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n2\n7\n3\n"), 1)) << child.output();
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + kRangeError));
}

}  // namespace
}  // namespace e2e
