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
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "temp_dir.h"
#include "terminal.h"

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
    Child start(Console console = Console::kPipes,
                const std::vector<std::string>& arguments = {}) const {
        std::vector<std::string> argv = {ALEATORIO_TEST_COMMAND};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return {argv, dir_.path().string(), console};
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

// The prompts of a run and the answers datos, 2, 5 and 7.
const std::pair<std::string, std::string> kDialogue[] = {
    {kNamePrompt, "datos"},
    {kSecondsPrompt, "2"},
    {kMinimumPrompt, "5"},
    {kMaximumPrompt, "7"},
};

// The raw bytes on a terminal; the screen, for a Windows build too, is TypedSession below.
TEST_F(RunTest, TerminalSessionShowsTheTranscript) {
    if (kWindowsProgram) {
        GTEST_SKIP() << "Wine's console redraws what it shows with control sequences of its "
                        "own: its screen is compared instead, in the typed sessions";
    }
    Child child = start(Console::kTerminal);
    std::string typed;
    std::size_t seen = 0;
    // Each answer is typed only once its prompt is on the screen, and Enter is a carriage
    // return, as a keyboard sends it; the terminal echoes it as a line end.
    for (const auto& [prompt, answer] : kDialogue) {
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
    EXPECT_EQ(file("datos.csv"), records_of(traces, 3));
    expect_shown_before_pauses(child, traces, child.output().rfind(on_terminal(kClosing)));
}

// files_under: every file in the folder and the folders in it.
std::vector<fs::path> files_under(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// screen_lines: the lines a screen shows for text written from its top-left corner, without
// trailing blanks, as Terminal::screen gives them.
std::vector<std::string> screen_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find('\n', begin);
        std::string line = text.substr(begin, end - begin);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        if (end == std::string::npos) {
            break;
        }
        begin = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The trace lines on a screen, with no offsets.
std::vector<Trace> traces_on(const std::vector<std::string>& screen) {
    std::vector<Trace> found;
    for (const std::string& line : screen) {
        const std::vector<Trace> traces = traces_in("\n" + line);
        if (traces.size() == 1 && traces.front().end == line.size() + 1) {
            found.push_back(traces.front());
        }
    }
    return found;
}

// The prompt as its line shows it, before the answer is typed.
std::string prompt_line(const std::string& prompt) { return screen_lines(prompt).back(); }

// Sessions typed at a terminal emulator and read off its screen. Wine gives a Windows build
// run there a Windows console, in the code pages of the locale the terminal has.
class TypedSessionTest : public RunTest {
protected:
    void SetUp() override {
        if (!Terminal::tmux_program()) {
            GTEST_SKIP() << "no tmux on PATH: reading a screen needs a terminal emulator";
        }
    }

    Terminal open_terminal(const std::string& locale) const {
        return Terminal({ALEATORIO_TEST_COMMAND}, dir_.path().string(), locale);
    }

    // answer: types text once prompt is the screen's last line, then Enter.
    static testing::AssertionResult answer(const Terminal& terminal, const std::string& prompt,
                                           const std::string& text) {
        if (!terminal.wait_for_last_line(prompt_line(prompt), kPromptTimeout)) {
            return testing::AssertionFailure() << "prompt not shown: " << prompt << "\n"
                                               << joined(terminal.screen());
        }
        terminal.type(text);
        terminal.press("Enter");
        return testing::AssertionSuccess();
    }

    // answer_all: types the four answers, each once its prompt is shown.
    static testing::AssertionResult answer_all(const Terminal& terminal, const std::string& name,
                                               const std::string& veces, const std::string& minimo,
                                               const std::string& maximo) {
        const std::pair<std::string, std::string> steps[] = {{kNamePrompt, name},
                                                             {kSecondsPrompt, veces},
                                                             {kMinimumPrompt, minimo},
                                                             {kMaximumPrompt, maximo}};
        for (const auto& [prompt, text] : steps) {
            if (testing::AssertionResult typed = answer(terminal, prompt, text); !typed) {
                return typed;
            }
        }
        return testing::AssertionSuccess();
    }
};

const std::string kSpanish = "es_ES.UTF-8";  // Wine: console code page 850, ANSI 1252
const std::string kRussian = "ru_RU.UTF-8";  // Wine: console code page 866, ANSI 1251
const std::string kGreek = "el_GR.UTF-8";    // Wine: ANSI code page 1253

TEST_F(TypedSessionTest, ShowsTheTranscriptOnScreen) {
    const Terminal terminal = open_terminal(kSpanish);
    std::string shown;
    for (const auto& [prompt, text] : kDialogue) {
        ASSERT_TRUE(answer(terminal, prompt, text));
        shown += prompt + text + "\n";  // Enter, echoed
    }
    const auto exit = terminal.wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 0) << joined(terminal.screen());

    const std::vector<std::string> screen = terminal.screen();
    const std::vector<Trace> traces = traces_on(screen);
    ASSERT_EQ(traces.size(), 3U) << joined(screen);
    EXPECT_EQ(joined(screen), joined(screen_lines(shown + trace_text(traces) + kClosing)));
    EXPECT_EQ(file("datos.csv"), records_of(traces, 3));
}

struct TypedName {
    const char* label;
    std::string locale;
    std::string name;         // as typed, in UTF-8: the terminal hands it to the console
    std::string folder = {};  // made before the run
};

void PrintTo(const TypedName& typed, std::ostream* os) { *os << typed.label; }

class TypedNameTest : public TypedSessionTest, public testing::WithParamInterface<TypedName> {};

// The file bears the name as typed, whatever the console's code page: Wine keeps a Windows
// name as UTF-8 on this side.
TEST_P(TypedNameTest, MakesTheFileNamedAsTyped) {
    const TypedName& typed = GetParam();
    if (!typed.folder.empty()) {
        fs::create_directory(dir_.path() / typed.folder);
    }
    const Terminal terminal = open_terminal(typed.locale);
    ASSERT_TRUE(answer_all(terminal, typed.name, "1", "1", "6"));
    const auto exit = terminal.wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 0) << joined(terminal.screen());

    const std::vector<Trace> traces = traces_on(terminal.screen());
    ASSERT_EQ(traces.size(), 2U) << joined(terminal.screen());
    EXPECT_EQ(file(typed.name + ".csv"), records_of(traces, 2));
    EXPECT_EQ(files_under(dir_.path()), std::vector<fs::path>{dir_.path() / (typed.name + ".csv")});
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, TypedNameTest,
    testing::Values(TypedName{"SpanishConsole", kSpanish, "se\u00f1al_a\u00f1o"},
                    TypedName{"InAFolderOfTheSameName", kSpanish, "a\u00f1o/muestras", "a\u00f1o"},
                    TypedName{"RussianConsole", kRussian, "\u0434\u0430\u043d\u043d\u044b\u0435"}),
    [](const testing::TestParamInfo<TypedName>& typed) { return typed.param.label; });

TEST_F(TypedSessionTest, NameInAMissingFolderIsRefused) {
    const Terminal terminal = open_terminal(kSpanish);
    ASSERT_TRUE(answer_all(terminal, "a\u00f1o/muestras", "1", "1", "6"));
    const auto exit = terminal.wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 1) << joined(terminal.screen());
    // Wine's C runtime shows the name's bytes in the ANSI code page: the pipe tests check them.
    EXPECT_EQ(terminal.screen().back().rfind(prompt_line(kOpenError), 0), 0U)
        << joined(terminal.screen());
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// Ctrl-C typed during a pause ends the run; every record shown is in the file. Linux ends the
// program by SIGINT. Wine reports exit status 0 where Windows reports STATUS_CONTROL_C_EXIT, so
// no status is checked for a Windows build: the records are what the person keeps.
TEST_F(TypedSessionTest, CtrlCLeavesEveryShownRecord) {
    const Terminal terminal = open_terminal(kSpanish);
    ASSERT_TRUE(answer_all(terminal, "datos", "9", "1", "6"));
    ASSERT_TRUE(terminal.wait_for_screen("Iteracion: 1 ", kPromptTimeout))
        << joined(terminal.screen());
    // Typed during a pause, once the second record is in the file.
    const Clock::time_point deadline = Clock::now() + kPromptTimeout;
    for (std::string records = file("datos.csv");
         std::count(records.begin(), records.end(), '\n') < 2 && Clock::now() < deadline;
         records = file("datos.csv")) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    terminal.press("C-c");
    const auto exit = terminal.wait_exit(kRunTimeout);
    ASSERT_TRUE(exit) << joined(terminal.screen());
    if (!kWindowsProgram) {
        EXPECT_EQ(exit->signal, SIGINT);
    }
    // A Linux terminal echoes the key as ^C after the last line.
    std::vector<std::string> screen = terminal.screen();
    for (std::string& line : screen) {
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "^C") == 0) {
            line.resize(line.size() - 2);
        }
    }
    const std::vector<Trace> traces = traces_on(screen);
    ASSERT_GE(traces.size(), 2U) << joined(screen);
    EXPECT_LT(traces.size(), 10U) << "the run was not cut short";
    EXPECT_EQ(file("datos.csv"), records_of(traces, traces.size()));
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

// --version and --help answer at once, as an installed command does, and ask nothing.
TEST_F(RunTest, VersionAndHelpAnswerWithoutARun) {
    Child version = start(Console::kPipes, {"--version"});
    ASSERT_TRUE(exited_with(run_piped(version, "datos\n0\n1\n6\n"), 0)) << version.output();
    EXPECT_EQ(version.output(), with_line_ends("aleatorio " ALEATORIO_TEST_VERSION "\n"));

    Child help = start(Console::kPipes, {"otra", "--help"});
    ASSERT_TRUE(exited_with(run_piped(help, "datos\n0\n1\n6\n"), 0)) << help.output();
    EXPECT_EQ(help.output().rfind("Uso: aleatorio [--help | --version]" + kLineEnd, 0), 0U)
        << help.output();
    EXPECT_NE(help.output().find("man aleatorio"), std::string::npos) << help.output();
    EXPECT_EQ(help.output().find(kNamePrompt), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(RunTest, OtherArgumentsAreIgnored) {
    Child child = start(Console::kPipes, {"datos", "-h", "--"});
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n2\n7\n3\n"), 1)) << child.output();
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + kRangeError));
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

// Sets LC_ALL for the children started while it lives: Wine takes the code pages from it.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& locale) {
        if (const char* old = std::getenv("LC_ALL")) {
            old_ = old;
        }
        setenv("LC_ALL", locale.c_str(), 1);
    }
    ~ScopedLocale() {
        if (old_) {
            setenv("LC_ALL", old_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::optional<std::string> old_;
};

// A name sent on a pipe, and the file each build makes of it; none where it is refused.
struct PipedName {
    std::string label;
    std::string locale;
    std::string typed;
    std::optional<std::string> linux_file;
    std::optional<std::string> windows_file;  // as Wine keeps it on this side: in UTF-8
    std::string folder = {};                  // made before the run
};

void PrintTo(const PipedName& name, std::ostream* os) { *os << name.label; }

class PipedNameTest : public RunTest, public testing::WithParamInterface<PipedName> {};

// Off a console, a Windows build reads a name as UTF-8 when it is valid UTF-8 and in the ANSI
// code page when not; here a name is its bytes. A refused name gets the open error with the
// bytes as typed, and nothing is written.
TEST_P(PipedNameTest, OpensTheFileTheNameMeans) {
    const PipedName& name = GetParam();
    const ScopedLocale locale(name.locale);
    if (!name.folder.empty()) {
        fs::create_directories(dir_.path() / name.folder);
    }
    Child child = start();
    const auto status = run_piped(child, name.typed + "\n0\n1\n6\n");
    const std::optional<std::string>& made = kWindowsProgram ? name.windows_file : name.linux_file;
    if (!made) {
        ASSERT_TRUE(exited_with(status, 1)) << child.output();
        EXPECT_EQ(child.output(), with_line_ends(kPrompts + kOpenError + name.typed + ".csv"));
        EXPECT_EQ(files_under(dir_.path()), std::vector<fs::path>{});
        return;
    }
    ASSERT_TRUE(exited_with(status, 0)) << child.output();
    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 1U) << child.output();
    EXPECT_EQ(file(*made), records_of(traces, 1));
    EXPECT_EQ(files_under(dir_.path()), std::vector<fs::path>{dir_.path() / *made});
}

const std::string kAnoUtf8 = "a\xC3\xB1o";  // año in UTF-8
const std::string kBnosAnsi = "b\xF1os";    // bños in code page 1252

INSTANTIATE_TEST_SUITE_P(
    Names, PipedNameTest,
    testing::Values(PipedName{"Utf8", kSpanish, kAnoUtf8, kAnoUtf8 + ".csv", kAnoUtf8 + ".csv"},
                    PipedName{"AnsiCodePage", kSpanish, kBnosAnsi, kBnosAnsi + ".csv",
                              "b\xC3\xB1os.csv"},
                    PipedName{"Utf8InAMissingFolder", kSpanish, kAnoUtf8 + "/datos", std::nullopt,
                              std::nullopt},
                    PipedName{"AnsiInAMissingFolder", kSpanish, kBnosAnsi + "/datos", std::nullopt,
                              std::nullopt},
                    // Code page 1253 has no character at 0xAA.
                    PipedName{"ByteTheCodePageLacks", kGreek, "a\xAA", "a\xAA.csv", std::nullopt}),
    [](const testing::TestParamInfo<PipedName>& name) { return name.param.label; });

// device: a name that is a device's on Windows, and a file like any other here.
PipedName device(const std::string& label, const std::string& typed,
                 const std::string& folder = {}) {
    return {label, kSpanish, typed, typed + ".csv", std::nullopt, folder};
}

// ordinary: a name that merely looks like a device's.
PipedName ordinary(const std::string& label, const std::string& typed) {
    return {label, kSpanish, typed, typed + ".csv", typed + ".csv"};
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PipedNameTest,
    testing::Values(device("Nul", "nul"), device("NulInCapitals", "NUL"), device("Aux", "aux"),
                    device("Con", "con"), device("Prn", "prn"), device("Com1", "com1"),
                    device("Com9", "COM9"), device("Com0", "com0"), device("Lpt1", "lpt1"),
                    device("Lpt9", "Lpt9"), device("ConsoleInput", "conin$"),
                    device("ConsoleOutput", "CONOUT$"), device("WithAnExtension", "nul.datos"),
                    device("InAFolder", "carpeta/nul", "carpeta"), device("AfterADrive", "c:nul"),
                    device("BeforeAColon", "nul:"), ordinary("Nulo", "nulo"),
                    ordinary("Com10", "com10"), ordinary("Auxiliar", "auxiliar"),
                    ordinary("LptWithoutANumber", "lpt")),
    [](const testing::TestParamInfo<PipedName>& name) { return name.param.label; });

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

// A console pipe whose reader goes away fails the writes to it, and no more: the run goes on
// to its end with every record in the file, as with a Windows console that closes.
TEST_F(RunTest, ClosedConsolePipeLetsTheRunRecordToTheEnd) {
    Child child = start();
    child.send("datos\n3\n1\n9\n");
    child.close_input();
    // A trace line is written whole: its number comes with it.
    ASSERT_TRUE(child.wait_for(kTraceHead + "0   Numero: ", kPromptTimeout)) << child.output();
    const std::vector<Trace> shown = traces_in(child.output());
    child.close_output();
    ASSERT_TRUE(exited_with(child.wait_exit(kRunTimeout), 0));

    ASSERT_EQ(shown.size(), 1U);
    const std::string records = file("datos.csv");
    EXPECT_EQ(records.rfind(records_of(shown, 1), 0), 0U) << records;
    std::size_t count = 0;
    for (std::size_t at = 0; at < records.size(); ++count) {
        const std::size_t end = records.find(kLineEnd, at);
        ASSERT_NE(end, std::string::npos) << records;
        const unsigned long numero = std::stoul(records.substr(at, end - at));
        EXPECT_TRUE(numero >= 1 && numero <= 9) << records;
        at = end + kLineEnd.size();
    }
    EXPECT_EQ(count, 4U) << records;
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
