/*
 * Finds the program under test, starts it in the test's folder and turns its output into values
 * the tests can compare. The command is looked up once and shared; on it depend the line ends
 * expected and the way a limited run is started. Console output is parsed into traces, from which
 * the expected console text and file contents are rebuilt, so tests can check random numbers they
 * could not know beforehand. Timing checks use the offsets kept in those traces to ask the child
 * when each byte arrived.
 */
#include "e2e.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <locale.h>  // NOLINT(modernize-deprecated-headers): POSIX newlocale lives here
#include <regex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// find_program: the program the tests start, as program() describes it.
Program find_program() {
    // A variable set to an empty string counts as unset, so the built program is used.
    const char* named = std::getenv("ALEATORIO_TEST_PROGRAM");
    const fs::path path = named != nullptr && *named != '\0'
                              ? fs::path(named)
                              : fs::path(ALEATORIO_TEST_BUILT_PROGRAM);
    std::error_code error;
    // The overload with an error code does not throw, so a path that cannot be examined also ends
    // in the message below.
    if (!fs::is_regular_file(path, error)) {
        throw std::runtime_error("no program to test at " + path.string() +
                                 " (ALEATORIO_TEST_PROGRAM names the program to test)");
    }
    // The program runs in a folder of its own, where a path relative to the tests' folder would
    // not resolve.
    const std::string absolute = fs::absolute(path).string();
    if (path.extension() != ".exe") {
        return {{absolute}, false};
    }
    const std::optional<std::string> wine = on_path("wine");
    if (!wine) {
        throw std::runtime_error("no wine on PATH to start " + absolute);
    }
    return {{*wine, absolute}, true};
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

}  // namespace

const Program& program() {
    // Initialized on the first call; if the search throws, the next call searches again.
    static const Program found = find_program();
    return found;
}

bool windows_program() { return program().windows; }

const std::string& line_end() {
    static const std::string end = windows_program() ? "\r\n" : "\n";
    return end;
}

bool locale_installed(const std::string& locale) {
    // Asks for the locale as a separate object, which leaves the test process's own locale alone
    // and has to be freed.
    const locale_t found = newlocale(LC_ALL_MASK, locale.c_str(), locale_t{});
    if (found == locale_t{}) {
        return false;
    }
    freelocale(found);
    return true;
}

std::vector<Trace> traces_in(const std::string& output) {
    // The texts hold no character a pattern reads as more than itself.
    static const std::regex kTrace("\r?" + kTraceHead + "([0-9]+)" + kTraceMiddle + "([0-9]+)");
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

std::vector<Trace> traces_on(const std::vector<std::string>& screen) {
    std::vector<Trace> found;
    for (const std::string& line : screen) {
        // A screen line has no line feed, which the pattern needs, so one is put in front and
        // counted in the size. "Iteracion: 0   Numero: 5" has 24 characters and its trace ends at
        // 25; text before or after the trace rules the line out.
        const std::vector<Trace> traces = traces_in("\n" + line);
        if (traces.size() == 1 && traces.front().end == line.size() + 1) {
            found.push_back(traces.front());
        }
    }
    return found;
}

std::string trace_text(const std::vector<Trace>& traces) {
    std::string text;
    for (const Trace& t : traces) {
        text += kTraceHead;
        text += std::to_string(t.iteracion);
        text += kTraceMiddle;
        text += std::to_string(t.numero);
    }
    return text;
}

std::string records_of(const std::vector<Trace>& traces, std::size_t count) {
    std::string records;
    for (std::size_t i = 0; i < count && i < traces.size(); ++i) {
        records += std::to_string(traces[i].numero) + line_end();
    }
    return records;
}

std::string with_line_ends(const std::string& text) { return replace_line_feeds(text, line_end()); }

std::string on_terminal(const std::string& text) { return replace_line_feeds(text, "\r\n"); }

milliseconds between(Clock::time_point from, Clock::time_point to) {
    // The cast drops fractions: 499.9 ms counts as 499 and misses a bound of 500.
    return std::chrono::duration_cast<milliseconds>(to - from);
}

bool exited_with(const std::optional<int>& status, int code) {
    // The exit code means something only after a normal exit, so a death by signal, like a missing
    // status, gives false.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

std::vector<fs::path> files_under(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// Polls the file, counting line feeds so that an unfinished last line does not count. The file is
// read before moved_on is asked, so records already there are accepted even if the program has
// since gone on. The result is the whole content, which may exceed count lines.
std::optional<std::string> wait_for_records(const fs::path& file, std::size_t count,
                                            const std::function<bool()>& moved_on) {
    const Clock::time_point deadline = Clock::now() + kPromptTimeout;
    while (Clock::now() < deadline) {
        const std::string records = contents(file);
        if (static_cast<std::size_t>(std::count(records.begin(), records.end(), '\n')) >= count) {
            return records;
        }
        if (moved_on()) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return std::nullopt;
}

// Holds the child by reference, so the child must outlive the returned function; the text is its
// own.
std::function<bool()> shown(Child& child, std::string text) {
    return [&child, text = std::move(text)] {
        return child.wait_for(text, milliseconds(1)).has_value();
    };
}

// Call it once the child has ended, with output whose last byte closes the closing message. Each
// trace's last digit, at end - 1, is timed against the first byte of what follows: the next trace,
// or closing_at after the last one.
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

Child ProgramTest::start(Console console, const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = program().command;
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return {argv, dir_.path().string(), console};
}

Child ProgramTest::start_in_shell(const std::string& script,
                                  const std::vector<std::string>& arguments) const {
    const std::optional<std::string> bash = on_path("bash");
    if (!bash) {
        throw std::runtime_error("no bash on PATH to run: " + script);
    }
    // The word after the script becomes $0, so "$@" begins with the program's command; without it
    // the shell would swallow the first word.
    std::vector<std::string> argv = {*bash, "-c", script, "bash"};
    argv.insert(argv.end(), program().command.begin(), program().command.end());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return {argv, dir_.path().string(), Console::kPipes};
}

// The keeper waits at its first prompt; closing its input lets it end. This body runs before the
// members are destroyed, so dir_ still exists meanwhile.
ProgramTest::~ProgramTest() {
    if (wine_server_keeper_) {
        wine_server_keeper_->close_input();
        static_cast<void>(wine_server_keeper_->wait_exit(kRunTimeout));
    }
}

Child ProgramTest::start_limited(std::size_t bytes, const std::string& redirection,
                                 const std::vector<std::string>& arguments) {
    // With exec the shell is replaced, so the status the test reads is the program's and not the
    // shell's. The limit is set after the shell has started, and "--" keeps prlimit from reading
    // the program's arguments as its own options.
    std::string script = "exec prlimit --fsize=" + std::to_string(bytes) + " -- \"$@\"";
    if (!redirection.empty()) {
        script += " " + redirection;
    }
    if (windows_program()) {
        // Wine's process gets the Linux signal for a Windows program, which has no such limit
        // to expect, and no SIGXFSZ to ignore: for it the shell ignores the signal.
        script = "trap '' XFSZ; " + script;
        // One keeper serves all limited runs of a test. Its name prompt shows that Wine is up
        // before the limited run starts, and it gets no answer, so it stays.
        if (!wine_server_keeper_) {
            wine_server_keeper_.emplace(program().command, dir_.path().string(), Console::kPipes);
            if (!wine_server_keeper_->wait_for(with_line_ends(kNamePrompt), kPromptTimeout)) {
                throw std::runtime_error("Wine did not start the program outside the limit");
            }
        }
    }
    return start_in_shell(script, arguments);
}

std::optional<int> ProgramTest::run_piped(Child& child, const std::string& answers) {
    // Input is closed after the answers, so a prompt beyond them meets the end of input instead of
    // waiting until the timeout.
    child.send(answers);
    child.close_input();
    return child.wait_exit(kRunTimeout);
}

ScopedLocale::ScopedLocale(const std::string& locale) {
    if (const char* old = std::getenv("LC_ALL")) {
        // Copied, because setenv may invalidate the pointer getenv returned.
        old_ = old;
    }
    setenv("LC_ALL", locale.c_str(), 1);
}

ScopedLocale::~ScopedLocale() {
    // An unset variable is unset again, not left empty. Nested scopes restore correctly when they
    // end in reverse order.
    if (old_) {
        setenv("LC_ALL", old_->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace e2e
