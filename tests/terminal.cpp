#include "terminal.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "child.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

constexpr auto kTmuxTimeout = std::chrono::seconds(20);
constexpr auto kPoll = milliseconds(50);
const std::string kSession = "aleatorio";

// shell_word: text as one word for the shell tmux starts the pane's command with.
std::string shell_word(const std::string& text) {
    std::string word = "'";
    for (const char c : text) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

std::string trimmed_right(std::string line) {
    line.erase(line.find_last_not_of(" \t\r\n") + 1);
    return line;
}

}  // namespace

std::optional<std::string> Terminal::tmux_program() { return on_path("tmux"); }

Terminal::Terminal(const std::vector<std::string>& command, const std::string& dir,
                   const std::string& locale, const Redirection& redirection)
    : program_(tmux_program().value_or("tmux")),
      socket_((home_.path() / "socket").string()),
      config_((home_.path() / "tmux.conf").string()),
      status_((home_.path() / "status").string()) {
    // The pane stays once the program has ended, so that its last screen can be read, and
    // shows nothing of its own: no status line, no message when it ends. Its shell is sh:
    // bash warns on the screen when the locale asked for is not installed.
    std::ofstream(config_) << "set -g default-shell /bin/sh\n"
                              "set -g remain-on-exit on\n"
                              "set -g remain-on-exit-format ''\n"
                              "set -g status off\n"
                              "set -g history-limit 10000\n";
    // The shell in the pane writes the program's status down: on a loaded machine tmux may
    // miss the end of its child, and leave it unreaped with no status. The trap is a handler,
    // not an ignored signal, so the program still gets Ctrl-C with its default handling, and
    // the shell goes on to write the status (128 and the signal's number for a signal).
    std::string shell_command = "trap : INT;";
    if (redirection.piped_input) {
        // A pipe, as a script's answers come: the shell's own < would give the program a file.
        const std::string input = (home_.path() / "input").string();
        std::ofstream(input, std::ios::binary) << *redirection.piped_input;
        shell_command += " cat " + shell_word(input) + " |";
    }
    for (const std::string& word : command) {
        shell_command += " " + shell_word(word);
    }
    if (redirection.output_file) {
        shell_command += " >" + shell_word(*redirection.output_file);
    }
    // The status of a pipeline is its last command's, the program's.
    shell_command += "; echo $? >" + shell_word(status_ + ".new") + " && mv " +
                     shell_word(status_ + ".new") + " " + shell_word(status_);
    tmux({"new-session", "-d", "-s", kSession, "-x", "80", "-y", "24", "-c", dir, "-e",
          "LC_ALL=" + locale, shell_command});
    tty_ = trimmed_right(tmux({"display-message", "-p", "-t", kSession, "#{pane_tty}"}));
}

Terminal::~Terminal() {
    try {
        tmux({"kill-server"});
    } catch (const std::exception&) {
        // The server is gone already.
    }
}

std::string Terminal::tmux(const std::vector<std::string>& arguments) const {
    // -u: the keys and the screen are UTF-8, whatever locale the tests run in.
    std::vector<std::string> argv = {program_, "-u", "-S", socket_, "-f", config_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Child child(argv, home_.path().string(), Console::kPipes);
    child.close_input();
    const std::optional<int> status = child.wait_exit(kTmuxTimeout);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        throw std::runtime_error("tmux " + arguments.front() + " failed: " + child.errors());
    }
    return child.output();
}

void Terminal::type(std::string_view text) const {
    tmux({"send-keys", "-t", kSession, "-l", std::string(text)});
}

void Terminal::press(const std::string& key) const { tmux({"send-keys", "-t", kSession, key}); }

std::vector<std::string> Terminal::screen() const {
    std::istringstream text(tmux({"capture-pane", "-p", "-S", "-", "-t", kSession}));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(trimmed_right(line));
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

std::optional<int> Terminal::status() const {
    std::ifstream in(status_);
    int code = 0;
    if (in >> code) {
        return code;
    }
    return std::nullopt;
}

bool Terminal::raw_mode() const {
    // Opened for each look, so that no descriptor of the test's holds the pane's terminal.
    const int fd = open(tty_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open the pane's terminal " + tty_ + ": " +
                                 std::strerror(errno));
    }
    termios mode{};
    const bool read = tcgetattr(fd, &mode) == 0;
    close(fd);
    if (!read) {
        throw std::runtime_error("cannot read the mode of the pane's terminal " + tty_);
    }
    return (mode.c_lflag & (ECHO | ICANON)) == 0;
}

bool Terminal::wait_until(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Read before the rest: a program that has ended has shown all it will.
        const bool over = status().has_value();
        if (done()) {
            return true;
        }
        if (over || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

bool Terminal::wait_until_shown(const std::function<bool(const std::vector<std::string>&)>& shown,
                                std::chrono::milliseconds timeout) const {
    return wait_until([&] { return shown(screen()); }, timeout);
}

bool Terminal::wait_for_last_line(const std::string& line,
                                  std::chrono::milliseconds timeout) const {
    const std::string wanted = trimmed_right(line);
    return wait_until_shown(
        [&](const std::vector<std::string>& lines) {
            return !lines.empty() && lines.back() == wanted;
        },
        timeout);
}

bool Terminal::wait_for_screen(const std::string& text, std::chrono::milliseconds timeout) const {
    return wait_until_shown(
        [&](const std::vector<std::string>& lines) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.compare(0, text.size(), text) == 0;
            });
        },
        timeout);
}

bool Terminal::wait_for_raw_mode(std::chrono::milliseconds timeout) const {
    return wait_until([this] { return raw_mode(); }, timeout);
}

std::optional<Exit> Terminal::wait_exit(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const std::optional<int> code = status()) {
            constexpr int kSignalBase = 128;  // how a shell reports a death by a signal
            if (*code > kSignalBase) {
                return Exit{std::nullopt, *code - kSignalBase};
            }
            return Exit{code, std::nullopt};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

}  // namespace e2e
