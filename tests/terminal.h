// A terminal emulator for the end-to-end tests: the program alone in a tmux pane, typed at key
// by key and read off the screen, as a person at a console types and reads. Where a console
// writes its own control sequences (Wine's does), the screen is what can be compared.
#ifndef ALEATORIO_TESTS_TERMINAL_H
#define ALEATORIO_TESTS_TERMINAL_H

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.h"

namespace e2e {

// How the program in the pane ended: its exit status, or the signal that ended it.
struct Exit {
    std::optional<int> status;
    std::optional<int> signal;
};

// The sides of the pane's command that are not the terminal, as a shell redirects them: what
// is not named stays on the terminal, and so do the command's errors.
struct Redirection {
    std::optional<std::string> piped_input;  // what the command reads, through a pipe
    std::optional<std::string> output_file;  // where its output goes, from the pane's folder
};

class Terminal {
public:
    // tmux_program: the tmux on PATH, or nothing when there is none.
    static std::optional<std::string> tmux_program();

    // Starts command in a pane of 80 by 24 characters, in the working directory dir, with
    // LC_ALL set to locale (which is how Wine picks the console's code page), and its input or
    // output redirected as redirection says.
    Terminal(const std::vector<std::string>& command, const std::string& dir,
             const std::string& locale, const Redirection& redirection = {});
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // type: sends text as the keys that make it (UTF-8 text as its characters).
    void type(std::string_view text) const;
    // press: sends one key by its tmux name: "Enter" (a carriage return), "C-c".
    void press(const std::string& key) const;

    // screen: every line shown so far, the scrolled-off ones first, without trailing blanks on
    // a line or blank lines at the end.
    std::vector<std::string> screen() const;
    // wait_for_last_line: waits until the screen's last line is line; false on a timeout or
    // once the program has ended without showing it.
    bool wait_for_last_line(const std::string& line, std::chrono::milliseconds timeout) const;
    // wait_for_screen: waits until some line on the screen begins with text.
    bool wait_for_screen(const std::string& text, std::chrono::milliseconds timeout) const;
    // wait_for_raw_mode: waits until the program has taken the pane's terminal raw, so that the
    // terminal no longer echoes keys itself; false on a timeout or once the program has ended.
    bool wait_for_raw_mode(std::chrono::milliseconds timeout) const;
    // wait_until: waits until done holds; false on a timeout or once the program has ended
    // without it.
    bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;
    // wait_exit: waits until the program has ended; nothing on a timeout.
    std::optional<Exit> wait_exit(std::chrono::milliseconds timeout) const;

private:
    std::string tmux(const std::vector<std::string>& arguments) const;
    // status: the exit status the pane's shell wrote down, once the program has ended.
    std::optional<int> status() const;
    // raw_mode: whether the pane's terminal neither echoes keys nor edits lines itself.
    bool raw_mode() const;
    // wait_until_shown: wait_until for the screen's lines.
    bool wait_until_shown(const std::function<bool(const std::vector<std::string>&)>& shown,
                          std::chrono::milliseconds timeout) const;

    std::string program_;
    TempDir home_;  // the server's socket and configuration, apart from the program's folder
    std::string socket_;
    std::string config_;
    std::string status_;
    std::string tty_;  // the pane's terminal, as the program in it opens it
};

}  // namespace e2e

#endif  // ALEATORIO_TESTS_TERMINAL_H
