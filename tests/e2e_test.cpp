// End-to-end tests: the built program as a child process, answered through pipes or a
// pseudo-terminal, checked on its console bytes, its exit status, its timing and its file.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "temp_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using namespace std::string_literals;

// The console texts, written out here on their own so a typo in the program shows.
const std::string kNamePrompt = "\nNombre del fichero para guardar datos:   ";
const std::string kSecondsPrompt = "\nSegundos que desea ejecutar el programa: ";
const std::string kMinimumPrompt = "\nMinimo valor aleatorio:                  ";
const std::string kMaximumPrompt = "\nMaximo valor aleatorio:                  ";
const std::string kPrompts = kNamePrompt + kSecondsPrompt + kMinimumPrompt + kMaximumPrompt;
const std::string kRangeError = "\nHa introducido un minimo mayor que el maximo.";
const std::string kOpenError = "\nNo se puede abrir el archivo: ";
const std::string kWriteError = "\nNo se puede escribir en el archivo: ";
const std::string kInvalid = "\nRespuesta no valida: se esperaba un numero entre 0 y 4294967295.";
const std::string kTooLong = "\nRespuesta no valida: el nombre del fichero es demasiado largo.";
const std::string kNoAnswer = "\nNo se ha recibido respuesta.";
const std::string kTraceHead = "\nIteracion: ";
const std::string kClosing = "\n\n ----  El programa ha finalizado.  ----";

// A Windows build of the program, run here through Wine. Its console (on pipes) and its file
// are in text mode, so both end their lines with CR LF. It gets no POSIX signals, and Wine
// does not make a pseudo-terminal a Windows console.
constexpr bool kWindowsProgram = ALEATORIO_TEST_CRLF != 0;
const std::string kLineEnd = kWindowsProgram ? "\r\n" : "\n";

// The longest word the program takes as a name.
constexpr std::size_t kMaxWordLength = std::size_t{1} << 20;

// Generous bounds: the machines are shared and a spinning child may wait for a core.
constexpr auto kRunTimeout = std::chrono::seconds(60);
constexpr auto kPromptTimeout = std::chrono::seconds(20);
// Half the one-second pause: a line that waits in a buffer comes with the next message.
constexpr auto kLineShownBeforePause = milliseconds(500);
constexpr auto kClosingShownAtLeast = milliseconds(2500);
// A refusal ends at once; the shortest pause it could wrongly make is one second.
constexpr auto kRefusalEndsWithin = milliseconds(900);

struct Trace {
    std::uint32_t iteracion;
    std::uint32_t numero;
    std::size_t begin;  // offset of its line feed in the output
    std::size_t end;    // offset just past its last digit
};

std::vector<Trace> traces_in(const std::string& output) {
    static const std::regex kTrace("\r?\nIteracion: ([0-9]+)   Numero: ([0-9]+)");
    std::vector<Trace> found;
    for (std::sregex_iterator it(output.begin(), output.end(), kTrace), end; it != end; ++it) {
        const std::smatch& m = *it;
        found.push_back({static_cast<std::uint32_t>(std::stoul(m[1])),
                         static_cast<std::uint32_t>(std::stoul(m[2])),
                         static_cast<std::size_t>(m.position(0)),
                         static_cast<std::size_t>(m.position(0) + m.length(0))});
    }
    return found;
}

std::string trace_text(const std::vector<Trace>& traces) {
    std::string text;
    for (const Trace& t : traces) {
        text += kTraceHead + std::to_string(t.iteracion) + "   Numero: " + std::to_string(t.numero);
    }
    return text;
}

std::string records_of(const std::vector<Trace>& traces, std::size_t count) {
    std::string records;
    for (std::size_t i = 0; i < count && i < traces.size(); ++i) {
        records += std::to_string(traces[i].numero) + kLineEnd;
    }
    return records;
}

// replace_line_feeds: text with every line feed written as end.
std::string replace_line_feeds(const std::string& text, const std::string& end) {
    std::string replaced;
    for (const char c : text) {
        if (c == '\n') {
            replaced += end;
        } else {
            replaced += c;
        }
    }
    return replaced;
}

// with_line_ends: text as the program writes it to a pipe, with its own line end.
std::string with_line_ends(const std::string& text) { return replace_line_feeds(text, kLineEnd); }

// on_terminal: what a terminal shows for text: every line feed comes out as CR LF.
std::string on_terminal(const std::string& text) { return replace_line_feeds(text, "\r\n"); }

milliseconds between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<milliseconds>(to - from);
}

bool exited_with(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// Every test runs the program in a folder of its own.
class RunTest : public testing::Test {
protected:
    Child start(Console console = Console::kPipes) const {
        return Child({ALEATORIO_TEST_COMMAND}, dir_.path().string(), console);
    }

    std::string file(const std::string& name) const {
        std::ifstream in(dir_.path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void write_file(const std::string& name, const std::string& content) const {
        std::ofstream(dir_.path() / name, std::ios::binary) << content;
    }

    // run_piped: answers all at once, as a script would, and waits for the end.
    static std::optional<int> run_piped(Child& child, const std::string& answers) {
        child.send(answers);
        child.close_input();
        return child.wait_exit(kRunTimeout);
    }

    TempDir dir_;
};

// Each trace line is on the console a good while before the next message, and the closing
// message for about three seconds before the exit.
void expect_shown_before_pauses(const Child& child, const std::vector<Trace>& traces,
                                std::size_t closing_at) {
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const std::size_t next = i + 1 < traces.size() ? traces[i + 1].begin : closing_at;
        EXPECT_GE(between(child.arrival(traces[i].end - 1), child.arrival(next)),
                  kLineShownBeforePause)
            << "trace line " << i << " came with the message after it";
    }
    const std::size_t closing_end = child.output().size() - 1;
    EXPECT_GE(between(child.arrival(closing_end), child.ended()), kClosingShownAtLeast);
}

TEST_F(RunTest, PipedDialogueShowsTheTranscriptAndFillsTheFile) {
    Child child = start();
    const auto status = run_piped(child, "datos\n2\n5\n7\n");
    ASSERT_TRUE(exited_with(status, 0)) << child.output();

    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 3U) << child.output();
    for (std::uint32_t i = 0; i < traces.size(); ++i) {
        EXPECT_EQ(traces[i].iteracion, i);
        EXPECT_GE(traces[i].numero, 5U);
        EXPECT_LE(traces[i].numero, 7U);
    }
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + trace_text(traces) + kClosing));
    EXPECT_EQ(child.errors(), "");
    EXPECT_EQ(file("datos.csv"), records_of(traces, 3));
    // Three one-second pauses and the closing three: never shorter.
    EXPECT_GE(between(child.started(), child.ended()), milliseconds(6000));
    expect_shown_before_pauses(child, traces, child.output().rfind(with_line_ends(kClosing)));
}

TEST_F(RunTest, TerminalSessionShowsTheTranscript) {
    if (kWindowsProgram) {
        GTEST_SKIP() << "a pseudo-terminal is no Windows console: Wine puts its own control "
                        "sequences on it";
    }
    Child child = start(Console::kTerminal);
    std::string typed;
    std::size_t seen = 0;
    const std::pair<std::string, std::string> steps[] = {
        {kNamePrompt, "datos\n"},
        {kSecondsPrompt, "2\n"},
        {kMinimumPrompt, "5\n"},
        {kMaximumPrompt, "7\n"},
    };
    // Each answer is typed only once its prompt is on the screen.
    for (const auto& [prompt, answer] : steps) {
        const auto at = child.wait_for(on_terminal(prompt), kPromptTimeout, seen);
        ASSERT_TRUE(at) << "prompt not shown: " << child.output();
        seen = *at + on_terminal(prompt).size();
        child.send(answer);
        typed += prompt + answer;
    }
    const auto status = child.wait_exit(kRunTimeout);
    ASSERT_TRUE(exited_with(status, 0)) << child.output();

    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 3U) << child.output();
    EXPECT_EQ(child.output(), on_terminal(typed + trace_text(traces) + kClosing));
    EXPECT_EQ(file("datos.csv"), records_of(traces, 3));
    expect_shown_before_pauses(child, traces, child.output().rfind(on_terminal(kClosing)));
}

struct SampleRun {
    const char* label;
    std::string word;
    std::uint32_t veces;
    std::uint32_t minimo;
    std::uint32_t maximo;
};

void PrintTo(const SampleRun& run, std::ostream* os) { *os << run.label; }

class SampleRunTest : public RunTest, public testing::WithParamInterface<SampleRun> {};

TEST_P(SampleRunTest, DrawsVecesPlusOneSamplesInRange) {
    const SampleRun& run = GetParam();
    const fs::path folder = fs::path(run.word).parent_path();
    if (!folder.empty()) {
        fs::create_directories(dir_.path() / folder);
    }
    Child child = start();
    const auto status =
        run_piped(child, run.word + "\n" + std::to_string(run.veces) + "\n" +
                             std::to_string(run.minimo) + "\n" + std::to_string(run.maximo) + "\n");
    ASSERT_TRUE(exited_with(status, 0)) << child.output();

    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), run.veces + 1U);
    for (std::uint32_t i = 0; i < traces.size(); ++i) {
        EXPECT_EQ(traces[i].iteracion, i);
        EXPECT_GE(traces[i].numero, run.minimo);
        EXPECT_LE(traces[i].numero, run.maximo);
    }
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + trace_text(traces) + kClosing));
    EXPECT_EQ(file(run.word + ".csv"), records_of(traces, traces.size()));
}

const std::string kLongFolder(200, 'd');

INSTANTIATE_TEST_SUITE_P(
    Runs, SampleRunTest,
    testing::Values(SampleRun{"Zeros", "ceros", 0, 0, 0},
                    SampleRun{"LargestValueOnly", "tope", 0, 4294967295U, 4294967295U},
                    SampleRun{"AboveTwoToThe31", "alto", 1, 3000000000U, 3000000002U},
                    SampleRun{"FullSpan", "todo", 1, 0, 4294967295U},
                    SampleRun{"CsvWordGetsTheSuffixAgain", "datos.csv", 0, 1, 6},
                    SampleRun{"LongPathInsideFolders",
                              kLongFolder + "/" + kLongFolder + "/" + kLongFolder + "/" +
                                  std::string(200, 'n'),
                              0, 1, 6}),
    [](const testing::TestParamInfo<SampleRun>& run) { return run.param.label; });

struct Refusal {
    const char* label;
    std::string answers;
    std::string output;
};

void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.label; }

class RefusalTest : public RunTest, public testing::WithParamInterface<Refusal> {};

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
        Refusal{"MaximumAbove32Bits", "datos\n2\n5\n4294967296\n", kPrompts + kInvalid}),
    [](const testing::TestParamInfo<Refusal>& refusal) { return refusal.param.label; });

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

class AnswerEndingTest : public RunTest,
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
};

const Ending kEndings[] = {{"LineEnd", "\n"}, {"EndOfInput", ""}};

INSTANTIATE_TEST_SUITE_P(Answers, AnswerEndingTest,
                         testing::Combine(testing::ValuesIn(kTyped), testing::ValuesIn(kEndings)),
                         [](const testing::TestParamInfo<std::tuple<Typed, Ending>>& run) {
                             return std::string(std::get<0>(run.param).label) + "Then" +
                                    std::get<1>(run.param).label;
                         });

TEST_F(RunTest, InvertedRangeKeepsAnExistingFile) {
    write_file("datos.csv", "1\n2\n3\n");
    Child child = start();
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n2\n7\n3\n"), 1));
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + kRangeError));
    EXPECT_EQ(file("datos.csv"), "1\n2\n3\n");
}

// wait_for_records: waits until the file holds count lines, or the console moves on first.
std::optional<std::string> wait_for_records(Child& child, const fs::path& path, std::size_t count,
                                            const std::string& next) {
    const Clock::time_point deadline = Clock::now() + kPromptTimeout;
    while (Clock::now() < deadline) {
        std::ifstream in(path, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
        if (static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) >= count) {
            return content;
        }
        if (child.wait_for(next, milliseconds(5))) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The file is emptied when the run starts, and each record is in it while its line is shown.
TEST_F(RunTest, EachRecordIsInTheFileDuringItsPause) {
    write_file("datos.csv", std::string(100, '9') + "\n" + std::string(100, '8') + "\n");
    Child child = start();
    child.send("datos\n2\n1\n6\n");
    child.close_input();
    std::vector<std::string> seen;
    for (std::size_t i = 0; i <= 2; ++i) {
        ASSERT_TRUE(child.wait_for(kTraceHead + std::to_string(i) + " ", kPromptTimeout))
            << child.output();
        const std::string next =
            i < 2 ? kTraceHead + std::to_string(i + 1) + " " : with_line_ends(kClosing);
        const auto content = wait_for_records(child, dir_.path() / "datos.csv", i + 1, next);
        ASSERT_TRUE(content) << "record " << i << " was not in the file during its pause";
        seen.push_back(*content);
    }
    ASSERT_TRUE(exited_with(child.wait_exit(kRunTimeout), 0));
    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 3U);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], records_of(traces, i + 1)) << "during the pause after sample " << i;
    }
}

TEST_F(RunTest, FullDiskStopsTheRunWithAMessage) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    fs::create_symlink("/dev/full", dir_.path() / "datos.csv");
    Child child = start();
    const auto status = run_piped(child, "datos\n2\n1\n6\n");
    ASSERT_TRUE(exited_with(status, 1)) << child.output();
    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 1U) << child.output();
    EXPECT_EQ(child.output(),
              with_line_ends(kPrompts + trace_text(traces) + kWriteError + "datos.csv"));
    EXPECT_LT(between(child.arrival(child.output().size() - 1), child.ended()), kRefusalEndsWithin);
}

TEST_F(RunTest, InterruptLeavesEveryShownRecord) {
    if (kWindowsProgram) {
        GTEST_SKIP() << "a Windows program gets no SIGINT; Wine turns it into an exit of its own";
    }
    Child child = start();
    child.send("datos\n5\n1\n6\n");
    child.close_input();
    ASSERT_TRUE(child.wait_for(kTraceHead + "1 ", kPromptTimeout)) << child.output();
    ASSERT_TRUE(wait_for_records(child, dir_.path() / "datos.csv", 2, kTraceHead + "2 "));
    child.signal(SIGINT);
    const auto status = child.wait_exit(kRunTimeout);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT);
    const std::vector<Trace> traces = traces_in(child.output());
    EXPECT_EQ(child.output(), kPrompts + trace_text(traces));
    EXPECT_EQ(file("datos.csv"), records_of(traces, traces.size()));
}

}  // namespace
}  // namespace e2e
