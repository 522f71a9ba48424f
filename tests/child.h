// A child process for the end-to-end tests: the built program with its console on pipes or
// on a pseudo-terminal, and the time at which each byte of its output arrived.
#ifndef ALEATORIO_TESTS_CHILD_H
#define ALEATORIO_TESTS_CHILD_H

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

// on_path: the program name found in the folders of PATH, or nothing when there is none.
std::optional<std::string> on_path(const std::string& name);

enum class Console {
    kPipes,     // standard input, output and error on three pipes
    kTerminal,  // all three on one pseudo-terminal, as a user's console
};

class Child {
public:
    // Starts argv[0] with the working directory dir. Signals the test runner ignores are
    // set back to their defaults in the child.
    Child(const std::vector<std::string>& argv, const std::string& dir, Console console);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // send: writes text to the child's input, reading its output meanwhile; a child that has
    // stopped reading makes the rest go nowhere.
    void send(std::string_view text);
    // close_input: ends the input (pipes only).
    void close_input();
    // close_output: stops reading the output, as a reader that goes away (pipes only).
    void close_output();

    // wait_for: reads until the output holds text at or after from; returns where it starts,
    // or nothing when the timeout passes or the output ends first.
    std::optional<std::size_t> wait_for(std::string_view text, Clock::duration timeout,
                                        std::size_t from = 0);
    // wait_exit: reads until the child has ended; its wait status, or nothing on a timeout.
    std::optional<int> wait_exit(Clock::duration timeout);
    void signal(int signo) const;
    pid_t pid() const { return pid_; }

    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }
    Clock::time_point started() const { return started_; }
    // When the output ended (the child closed its console), or when it was reaped.
    Clock::time_point ended() const { return ended_; }
    // arrival: when the byte at offset came in.
    Clock::time_point arrival(std::size_t offset) const;

private:
    // pump: reads what the child has written until the deadline or until new bytes come.
    void pump(Clock::time_point deadline);
    bool reap(int flags);

    pid_t pid_ = -1;
    int input_ = -1;  // our end of the child's standard input
    int output_fd_ = -1;
    int errors_fd_ = -1;
    bool terminal_ = false;
    std::optional<int> status_;
    std::string output_;
    std::string errors_;
    // (end offset, time) for every read, in order.
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_;
    Clock::time_point started_;
    Clock::time_point ended_;
};

}  // namespace e2e

#endif  // ALEATORIO_TESTS_CHILD_H
