// What the end-to-end tests share: the program they start, the texts they expect of it, and
// a fresh folder for each run. The program is the one built alongside, or the one the variable
// ALEATORIO_TEST_PROGRAM names at run time, so one build of the tests checks both the Linux
// program and the Windows one (run through Wine).
#ifndef ALEATORIO_TESTS_E2E_H
#define ALEATORIO_TESTS_E2E_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "temp_dir.h"

namespace e2e {

// The console texts, written out here on their own so a typo in the program shows; the
// documents test holds them to the program's, so a change made in one place only fails there.
inline const std::string kNamePrompt = "\nNombre del fichero para guardar datos:   ";
inline const std::string kSecondsPrompt = "\nSegundos que desea ejecutar el programa: ";
inline const std::string kMinimumPrompt = "\nMinimo valor aleatorio:                  ";
inline const std::string kMaximumPrompt = "\nMaximo valor aleatorio:                  ";
inline const std::string kPrompts = kNamePrompt + kSecondsPrompt + kMinimumPrompt + kMaximumPrompt;
inline const std::string kRangeError = "\nHa introducido un minimo mayor que el maximo.";
inline const std::string kOpenError = "\nNo se puede abrir el archivo: ";
inline const std::string kWriteError = "\nNo se puede escribir en el archivo: ";
inline const std::string kInvalid =
    "\nRespuesta no valida: se esperaba un numero entre 0 y 4294967295.";
inline const std::string kTooLong =
    "\nRespuesta no valida: el nombre del fichero es demasiado largo.";
inline const std::string kNoAnswer = "\nNo se ha recibido respuesta.";
inline const std::string kTraceHead = "\nIteracion: ";
inline const std::string kTraceMiddle = "   Numero: ";
inline const std::string kClosing = "\n\n ----  El programa ha finalizado.  ----";

// The longest word the program takes as a name: 1 MiB, as the manual promises. Written out
// here as the texts are, not taken from the program, so that a change to the program's limit
// fails here until the manual says the new one.
inline constexpr std::size_t kMaxWordLength = 1048576;

// Generous bounds: the machines are shared and a spinning child may wait for a core.
inline constexpr auto kRunTimeout = std::chrono::seconds(60);
inline constexpr auto kPromptTimeout = std::chrono::seconds(20);
// Half the one-second pause: a line that waits in a buffer comes with the next message.
inline constexpr auto kLineShownBeforePause = std::chrono::milliseconds(500);
inline constexpr auto kClosingShownAtLeast = std::chrono::milliseconds(2500);
// A refusal ends at once; the shortest pause it could wrongly make is one second.
inline constexpr auto kRefusalEndsWithin = std::chrono::milliseconds(900);

// The program under test: the command that starts it, and whether it is the Windows build,
// whose console (on pipes) and file are in text mode, ending their lines with CR LF, and which
// gets no POSIX signals. A name ending in .exe is the Windows build, started through the wine
// on PATH. Throws, saying why, when the program or Wine is not there.
struct Program {
    std::vector<std::string> command;
    bool windows = false;
};
const Program& program();

// windows_program: whether the program under test is the Windows build.
bool windows_program();
// line_end: the line end the program writes to a pipe and to its file.
const std::string& line_end();

// The consoles the name tests use. Wine takes its code pages from the locale.
inline const std::string kSpanish = "es_ES.UTF-8";  // Wine: console code page 850, ANSI 1252
inline const std::string kRussian = "ru_RU.UTF-8";  // Wine: console code page 866, ANSI 1251
inline const std::string kGreek = "el_GR.UTF-8";    // Wine: ANSI code page 1253

// locale_installed: whether the C library has the locale, without which Wine mangles names
// outside ASCII.
bool locale_installed(const std::string& locale);

struct Trace {
    std::uint32_t iteracion;
    std::uint32_t numero;
    std::size_t begin;  // offset of its line feed in the output
    std::size_t end;    // offset just past its last digit
};

// traces_in: the trace lines in the output, in order.
std::vector<Trace> traces_in(const std::string& output);
// traces_on: the trace lines on a screen, one a line, with no offsets.
std::vector<Trace> traces_on(const std::vector<std::string>& screen);
// trace_text: the trace lines as the program writes them, with line feeds.
std::string trace_text(const std::vector<Trace>& traces);
// records_of: what the file holds after the first count of traces.
std::string records_of(const std::vector<Trace>& traces, std::size_t count);

// with_line_ends: text as the program writes it to a pipe, with its own line end.
std::string with_line_ends(const std::string& text);
// on_terminal: what a terminal shows for text: every line feed comes out as CR LF.
std::string on_terminal(const std::string& text);

std::chrono::milliseconds between(Clock::time_point from, Clock::time_point to);
bool exited_with(const std::optional<int>& status, int code);

// files_under: every file in the folder and the folders in it.
std::vector<std::filesystem::path> files_under(const std::filesystem::path& folder);

// wait_for_records: waits until the file holds count lines and returns them; nothing when
// moved_on says the program went past them first, or after a while.
std::optional<std::string> wait_for_records(const std::filesystem::path& file, std::size_t count,
                                            const std::function<bool()>& moved_on);
// shown: whether the child's output holds text yet, reading what came meanwhile: the usual
// moved_on of wait_for_records.
std::function<bool()> shown(Child& child, std::string text);

// expect_shown_before_pauses: each trace line is on the console a good while before the next
// message, and the closing message, which starts at closing_at, for about three seconds
// before the exit.
void expect_shown_before_pauses(const Child& child, const std::vector<Trace>& traces,
                                std::size_t closing_at);

// Every test runs the program in a folder of its own. Each file of tests names its own suite
// after it, so that a failing test's name says where it is.
class ProgramTest : public testing::Test {
protected:
    ~ProgramTest() override;

    Child start(Console console = Console::kPipes,
                const std::vector<std::string>& arguments = {}) const;
    // start_in_shell: starts the program, on pipes, as "$@" of the bash script, which can
    // set limits or redirect its output before it runs it with exec.
    Child start_in_shell(const std::string& script,
                         const std::vector<std::string>& arguments = {}) const;

    // start_limited: starts the program, on pipes, under a file size limit of bytes set as a
    // user's shell sets it: with SIGXFSZ at its default, which ends a program that does not
    // ignore it. redirection, if any, follows the command in the shell.
    Child start_limited(std::size_t bytes, const std::string& redirection = {},
                        const std::vector<std::string>& arguments = {});

    // run_piped: answers all at once, as a script would, and waits for the end.
    static std::optional<int> run_piped(Child& child, const std::string& answers);

    TempDir dir_;

private:
    // A Wine server inherits the limits of the Wine process that starts it: one started free of
    // the limit, before the limited run, serves it.
    std::optional<Child> wine_server_keeper_;
};

// Sets LC_ALL for the children started while it lives: Wine takes the code pages from it.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& locale);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace e2e

#endif  // ALEATORIO_TESTS_E2E_H
