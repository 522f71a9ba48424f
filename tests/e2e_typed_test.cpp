// Sessions typed at a terminal emulator and read off its screen, as a person at a console
// types and reads, and sessions with one side of the console at the terminal and the other
// redirected. Wine gives a Windows build run there a Windows console, in the code pages of the
// locale the terminal has.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"
#include "needs.h"
#include "terminal.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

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

// The prompt as its line shows it, before the answer is typed.
std::string prompt_line(const std::string& prompt) { return screen_lines(prompt).back(); }

class TypedSessionTest : public ProgramTest {
protected:
    void SetUp() override {
        NEEDS(Terminal::tmux_program(), "tmux on PATH, the terminal emulator");
        if (windows_program()) {
            for (const std::string& locale : {kSpanish, kRussian}) {
                NEEDS(locale_installed(locale), "the locale " + locale + ", Wine's code pages");
            }
        }
    }

    // open_terminal: the program in a terminal whose locale is locale.
    void open_terminal(const std::string& locale) {
        terminal_.emplace(program().command, dir_.path().string(), locale);
    }

    // answer: types text once prompt is the screen's last line, then Enter.
    testing::AssertionResult answer(const std::string& prompt, const std::string& text) const {
        if (!terminal_->wait_for_last_line(prompt_line(prompt), kPromptTimeout)) {
            return testing::AssertionFailure() << "prompt not shown: " << prompt << "\n"
                                               << joined(terminal_->screen());
        }
        return type_line(text);
    }

    // type_line: types text, then Enter, once the console reads the keys as the program's.
    testing::AssertionResult type_line(const std::string& text) const {
        // Wine's console takes the terminal raw at the program's first read, a moment after
        // the first prompt is shown, and from then on echoes each key it reads itself. A key
        // typed in that moment is echoed by the terminal and then by Wine, and shows twice. A
        // Linux program leaves the terminal as it is, which echoes each key once.
        if (windows_program() && !terminal_->wait_for_raw_mode(kPromptTimeout)) {
            return testing::AssertionFailure() << "Wine's console never took the terminal raw\n"
                                               << joined(terminal_->screen());
        }
        terminal_->type(text);
        terminal_->press("Enter");
        return testing::AssertionSuccess();
    }

    // answer_all: types the four answers, each once its prompt is shown.
    testing::AssertionResult answer_all(const std::string& name, const std::string& veces,
                                        const std::string& minimo,
                                        const std::string& maximo) const {
        const std::pair<std::string, std::string> steps[] = {{kNamePrompt, name},
                                                             {kSecondsPrompt, veces},
                                                             {kMinimumPrompt, minimo},
                                                             {kMaximumPrompt, maximo}};
        for (const auto& [prompt, text] : steps) {
            if (testing::AssertionResult typed = answer(prompt, text); !typed) {
                return typed;
            }
        }
        return testing::AssertionSuccess();
    }

    std::optional<Terminal> terminal_;
};

TEST_F(TypedSessionTest, ShowsTheTranscriptOnScreen) {
    open_terminal(kSpanish);
    ASSERT_TRUE(answer_all("datos", "2", "5", "7"));
    const auto exit = terminal_->wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 0) << joined(terminal_->screen());

    const std::vector<std::string> screen = terminal_->screen();
    const std::vector<Trace> traces = traces_on(screen);
    ASSERT_EQ(traces.size(), 3U) << joined(screen);
    // Each answer is echoed with the Enter that ends it.
    const std::string shown = kNamePrompt + "datos\n" + kSecondsPrompt + "2\n" + kMinimumPrompt +
                              "5\n" + kMaximumPrompt + "7\n";
    EXPECT_EQ(joined(screen), joined(screen_lines(shown + trace_text(traces) + kClosing)));
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, 3));
}

struct TypedName {
    const char* label;
    std::string locale;
    std::string name;             // as typed, in UTF-8: the terminal hands it to the console
    std::string folder = {};      // made before the run
    std::string look_alike = {};  // a file the console's code page would turn the name into
};

void PrintTo(const TypedName& typed, std::ostream* os) { *os << typed.label; }

class TypedNameTest : public TypedSessionTest, public testing::WithParamInterface<TypedName> {};

// The file bears the name as typed, whatever the console's code page lacks, and the file
// of the look-alike name the page would make of it is left alone. Wine keeps a Windows name
// as UTF-8 on this side.
TEST_P(TypedNameTest, MakesTheFileNamedAsTyped) {
    const TypedName& typed = GetParam();
    open_terminal(typed.locale);
    if (!typed.folder.empty()) {
        fs::create_directory(dir_.path() / typed.folder);
    }
    const std::string kept = "1\n2\n3\n";
    std::vector<fs::path> expected = {dir_.path() / (typed.name + ".csv")};
    if (!typed.look_alike.empty()) {
        dir_.write(typed.look_alike, kept);
        expected.push_back(dir_.path() / typed.look_alike);
    }
    ASSERT_TRUE(answer_all(typed.name, "1", "1", "6"));
    const auto exit = terminal_->wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 0) << joined(terminal_->screen());

    const std::vector<Trace> traces = traces_on(terminal_->screen());
    ASSERT_EQ(traces.size(), 2U) << joined(terminal_->screen());
    EXPECT_EQ(dir_.read(typed.name + ".csv"), records_of(traces, 2));
    std::vector<fs::path> files = files_under(dir_.path());
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    if (!typed.look_alike.empty()) {
        EXPECT_EQ(dir_.read(typed.look_alike), kept);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, TypedNameTest,
    testing::Values(TypedName{"SpanishConsole", kSpanish, "se\u00f1al_a\u00f1o"},
                    TypedName{"InAFolderOfTheSameName", kSpanish, "a\u00f1o/muestras", "a\u00f1o"},
                    TypedName{"RussianConsole", kRussian, "\u0434\u0430\u043d\u043d\u044b\u0435"},
                    // Characters code page 850 lacks, which it would turn into / and O.
                    TypedName{"FullwidthSolidus", kSpanish, "sub\uff0fx", "sub", "sub/x.csv"},
                    TypedName{"OmegaUnder850", kSpanish, "\u03a9mega", "", "Omega.csv"},
                    // Code page 866 has no n with a tilde.
                    TypedName{"EnyeUnder866", kRussian, "se\u00f1al", "", "senal.csv"},
                    // No code page holds it; UTF-16 holds it as a surrogate pair.
                    TypedName{"OutsideTheBasicPlane", kSpanish, "dato\U0001F600"}),
    [](const testing::TestParamInfo<TypedName>& typed) { return typed.param.label; });

// The open error shows the name as typed, in characters of no one code page.
TEST_F(TypedSessionTest, NameInAMissingFolderIsRefusedAsTyped) {
    open_terminal(kSpanish);
    const std::string name = "\u00f1and\u00fa\u03a9/datos";
    ASSERT_TRUE(answer_all(name, "1", "1", "6"));
    const auto exit = terminal_->wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 1) << joined(terminal_->screen());
    EXPECT_EQ(terminal_->screen().back(), screen_lines(kOpenError + name + ".csv").back())
        << joined(terminal_->screen());
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

struct TypedTypo {
    const char* label;
    std::vector<std::pair<std::string, std::string>> steps;  // each prompt and what is typed
};

void PrintTo(const TypedTypo& typo, std::ostream* os) { *os << typo.label; }

class TypedTypoTest : public TypedSessionTest, public testing::WithParamInterface<TypedTypo> {};

// A typo after a number's digits is refused on the screen right under the answer it spoils,
// no later prompt shown, and no file made.
TEST_P(TypedTypoTest, IsRefusedAtItsOwnPrompt) {
    open_terminal(kSpanish);
    std::string shown;
    for (const auto& [prompt, text] : GetParam().steps) {
        ASSERT_TRUE(answer(prompt, text));
        shown += prompt + text + "\n";
    }
    const auto exit = terminal_->wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 1) << joined(terminal_->screen());
    EXPECT_EQ(joined(terminal_->screen()), joined(screen_lines(shown + kInvalid)));
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TypedTypoTest,
    testing::Values(TypedTypo{"LetterAfterTheSeconds",
                              {{kNamePrompt, "datos"}, {kSecondsPrompt, "2x"}}},
                    TypedTypo{"LetterOForAZeroInTheMaximum",
                              {{kNamePrompt, "datos"},
                               {kSecondsPrompt, "2"},
                               {kMinimumPrompt, "0"},
                               {kMaximumPrompt, "1O"}}}),
    [](const testing::TestParamInfo<TypedTypo>& typo) { return typo.param.label; });

// A line typed with every answer on it gives them in turn.
TEST_F(TypedSessionTest, TakesSeveralAnswersFromOneLine) {
    open_terminal(kSpanish);
    ASSERT_TRUE(answer(kNamePrompt, "datos 1 1 6"));
    const auto exit = terminal_->wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 0) << joined(terminal_->screen());
    const std::vector<Trace> traces = traces_on(terminal_->screen());
    ASSERT_EQ(traces.size(), 2U) << joined(terminal_->screen());
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, 2));
}

// Ctrl-C typed during a pause ends the run; every record shown is in the file. Linux ends the
// program by SIGINT. Wine reports exit status 0 where Windows reports STATUS_CONTROL_C_EXIT, so
// no status is checked for a Windows build: the records are what the person keeps.
TEST_F(TypedSessionTest, CtrlCLeavesEveryShownRecord) {
    open_terminal(kSpanish);
    ASSERT_TRUE(answer_all("datos", "9", "1", "6"));
    ASSERT_TRUE(terminal_->wait_for_screen(kTraceHead.substr(1) + "1 ", kPromptTimeout))
        << joined(terminal_->screen());
    // Typed during a pause, once the second record is in the file.
    ASSERT_TRUE(wait_for_records(dir_.path() / "datos.csv", 2, [] { return false; }));
    terminal_->press("C-c");
    const auto exit = terminal_->wait_exit(kRunTimeout);
    ASSERT_TRUE(exit) << joined(terminal_->screen());
    if (!windows_program()) {
        EXPECT_EQ(exit->signal, SIGINT);
    }
    // A Linux terminal echoes the key as ^C after the last line; Wine, whose process ends
    // while its server still talks to it, may write an error of its own there.
    std::vector<std::string> screen = terminal_->screen();
    for (std::string& line : screen) {
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "^C") == 0) {
            line.resize(line.size() - 2);
        }
        if (const std::size_t wine = line.find("wine client error:"); wine != std::string::npos) {
            line.resize(wine);
        }
    }
    const std::vector<Trace> traces = traces_on(screen);
    ASSERT_GE(traces.size(), 2U) << joined(screen);
    EXPECT_LT(traces.size(), 10U) << "the run was not cut short";
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, traces.size()));
}

// One side of the console at the terminal, the other redirected, as a shell or cmd does it: each
// side is read or written as its own kind asks, whatever the other's is.
class RedirectedSideTest : public TypedSessionTest {};

// Typed at the terminal, with the output into a file, as "aleatorio > salida.txt": the file
// holds the run as the program writes a file, and the name typed names the sample file. The
// answers are typed as their prompts reach the file, since the screen shows only their echo.
TEST_F(RedirectedSideTest, OutputIntoAFileHoldsTheRunAsWritten) {
    const fs::path output = dir_.path() / "salida.txt";
    const std::string name = "se\u00f1al";
    terminal_.emplace(program().command, dir_.path().string(), kSpanish,
                      Redirection{std::nullopt, output.string()});
    const std::pair<std::string, std::string> steps[] = {
        {kNamePrompt, name}, {kSecondsPrompt, "2"}, {kMinimumPrompt, "5"}, {kMaximumPrompt, "7"}};
    std::string prompts;
    for (const auto& [prompt, text] : steps) {
        prompts += prompt;
        const std::string written = with_line_ends(prompts);
        ASSERT_TRUE(
            terminal_->wait_until([&] { return contents(output) == written; }, kPromptTimeout))
            << "prompt not written: " << prompt << "\nthe file holds: " << contents(output)
            << "\nthe screen:\n"
            << joined(terminal_->screen());
        ASSERT_TRUE(type_line(text));
    }
    const auto exit = terminal_->wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 0) << joined(terminal_->screen());

    const std::string written = contents(output);
    const std::vector<Trace> traces = traces_in(written);
    ASSERT_EQ(traces.size(), 3U) << written;
    EXPECT_EQ(written, with_line_ends(kPrompts + trace_text(traces) + kClosing));
    EXPECT_EQ(dir_.read(name + ".csv"), records_of(traces, 3));
    std::vector<fs::path> files = files_under(dir_.path());
    std::sort(files.begin(), files.end());
    std::vector<fs::path> expected = {dir_.path() / (name + ".csv"), output};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
}

// Answers piped in, as "type respuestas.txt | aleatorio", with the output at the terminal: the
// screen shows the run, the answers unechoed, and the name read from the pipe names the file.
TEST_F(RedirectedSideTest, PipedAnswersShowTheRunOnScreen) {
    const std::string name = "se\u00f1al";
    terminal_.emplace(program().command, dir_.path().string(), kSpanish,
                      Redirection{name + "\n1\n1\n6\n", std::nullopt});
    const auto exit = terminal_->wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 0) << joined(terminal_->screen());

    const std::vector<std::string> screen = terminal_->screen();
    const std::vector<Trace> traces = traces_on(screen);
    ASSERT_EQ(traces.size(), 2U) << joined(screen);
    EXPECT_EQ(joined(screen), joined(screen_lines(kPrompts + trace_text(traces) + kClosing)));
    EXPECT_EQ(files_under(dir_.path()), std::vector<fs::path>{dir_.path() / (name + ".csv")});
    EXPECT_EQ(dir_.read(name + ".csv"), records_of(traces, 2));
}

// The name read from the pipe is shown on the screen as written, in a refusal.
TEST_F(RedirectedSideTest, PipedNameIsShownOnScreenAsWritten) {
    const std::string name = "se\u00f1al/datos";
    terminal_.emplace(program().command, dir_.path().string(), kSpanish,
                      Redirection{name + "\n1\n1\n6\n", std::nullopt});
    const auto exit = terminal_->wait_exit(kRunTimeout);
    ASSERT_TRUE(exit && exit->status == 1) << joined(terminal_->screen());
    EXPECT_EQ(joined(terminal_->screen()),
              joined(screen_lines(kPrompts + kOpenError + name + ".csv")));
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

}  // namespace
}  // namespace e2e
