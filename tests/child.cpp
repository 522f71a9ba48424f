/*
 * Runs a program on pipes or a pseudo-terminal, feeds it input and records what it writes, with
 * the time of each read. The constructor forks and executes; the calls that send or wait then take
 * output in through pump, while reap collects the wait status once and keeps it. A descriptor of
 * -1 means closed, and the loops stop on it. No thread reads in the background, so output is taken
 * in and timed only during those calls.
 */
#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX sigaction lives here
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void make_pipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fail("pipe2");
    }
}

// Setting the descriptor to -1 makes a second call do nothing.
void close_fd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// In the child, between fork and exec: only async-signal-safe calls.
void reset_signals() {
    // An ignored signal stays ignored across exec, and the constructor itself ignores SIGPIPE.
    // SIGKILL and SIGSTOP cannot be changed: sigaction fails for them and the loop goes on.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int signo = 1; signo < NSIG; ++signo) {
        sigaction(signo, &dfl, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

// An unset PATH falls back to /usr/bin:/bin. Empty entries are skipped: /a::/b tries /a, then /b,
// and the first match wins.
std::optional<std::string> on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = folder;
        candidate += '/';
        candidate += name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

Child::Child(const std::vector<std::string>& argv, const std::string& dir, Console console)
    : terminal_(console == Console::kTerminal) {
    // A child that exits while we still write to it must not kill the test.
    static_cast<void>(::signal(SIGPIPE, SIG_IGN));

    // The array points into argv's own strings and ends with the null pointer execv needs. It is
    // built before the fork because the child must not allocate.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int master = -1;
    std::string slave_name;
    if (terminal_) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            fail("posix_openpt");
        }
        slave_name = ptsname(master);
    } else {
        make_pipe(in);
        make_pipe(out);
        make_pipe(err);
    }

    started_ = Clock::now();
    const pid_t test = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        fail("fork");
    }
    if (pid_ == 0) {
        reset_signals();
        if (terminal_) {
            setsid();
            const int slave = open(slave_name.c_str(), O_RDWR);
            if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) {
                _exit(126);
            }
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
        } else {
            // A process group of its own, in the test's session: the kernel hangs up a stopped
            // member of a group that loses its last parent outside it, as the test runner's
            // group does when the shell that started it in the background exits. It is killed
            // with the test, since the terminal's Ctrl-C no longer reaches it.
            setpgid(0, 0);
            // The death signal covers only a parent that dies after prctl. If the test ended
            // between fork and prctl, getppid no longer gives its pid and the child exits.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != test) {
                _exit(126);
            }
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
        }
        if (chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        // execv does not search PATH, and a relative argv[0] is resolved from dir. Exit status 127
        // means the exec failed, 126 that a step before it did.
        execv(args[0], args.data());
        _exit(127);
    }

    if (terminal_) {
        // Both members hold the same descriptor here and errors_fd_ stays -1, so the child's
        // standard error arrives in output_.
        input_ = master;
        output_fd_ = master;
    } else {
        // While the test itself held the write ends, the output pipes would never report their
        // end.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        input_ = in[1];
        output_fd_ = out[0];
        errors_fd_ = err[0];
        fcntl(errors_fd_, F_SETFL, O_NONBLOCK);
    }
    fcntl(output_fd_, F_SETFL, O_NONBLOCK);
}

Child::~Child() {
    // A reaped pid may already belong to another process, so only an uncollected child is killed;
    // the blocking reap then leaves no zombie.
    if (!status_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        reap(0);
    }
    if (input_ != output_fd_) {
        close_fd(input_);
    }
    close_fd(output_fd_);
    close_fd(errors_fd_);
}

void Child::send(std::string_view text) {
    while (!text.empty() && input_ >= 0) {
        pollfd fd{input_, POLLOUT, 0};
        if (poll(&fd, 1, 10) > 0) {
            const ssize_t n = write(input_, text.data(), text.size());
            if (n < 0 && errno != EINTR && errno != EAGAIN) {
                return;  // the child has stopped reading
            }
            if (n > 0) {
                text.remove_prefix(static_cast<std::size_t>(n));
            }
        }
        // A deadline of now makes one pass without waiting. Draining here lets a child blocked on
        // a full output pipe get back to reading.
        pump(Clock::now());
        if (reap(WNOHANG)) {
            return;
        }
    }
}

void Child::close_input() {
    if (!terminal_) {
        close_fd(input_);
    }
}

void Child::close_output() {
    if (!terminal_) {
        close_fd(output_fd_);
    }
}

// Only growth of output_ ends the loop early; bytes on standard error alone are stored and the
// wait goes on. One pass is made even when the deadline is past.
void Child::pump(Clock::time_point deadline) {
    const std::size_t before = output_.size();
    do {
        pollfd fds[2] = {{output_fd_, POLLIN, 0}, {errors_fd_, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // poll takes a negative timeout as endless, hence the lower bound: with 120 ms left it
        // waits 50 and loops, with -3 it waits 0.
        const int wait_ms = static_cast<int>(std::clamp<long long>(left.count(), 0, 50));
        if (output_fd_ < 0 && errors_fd_ < 0) {
            return;
        }
        if (poll(fds, 2, wait_ms) <= 0) {
            continue;
        }
        char buf[65536];
        if (errors_fd_ >= 0 && fds[1].revents != 0) {
            const ssize_t n = read(errors_fd_, buf, sizeof buf);
            if (n > 0) {
                errors_.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
                close_fd(errors_fd_);
            }
        }
        if (output_fd_ >= 0 && fds[0].revents != 0) {
            const ssize_t n = read(output_fd_, buf, sizeof buf);
            if (n > 0) {
                output_.append(buf, static_cast<std::size_t>(n));
                // The offset is the total length so far, not the read's size: reads of 5 and 3
                // bytes store 5 and 8.
                arrivals_.emplace_back(output_.size(), Clock::now());
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // End of a pipe, or EIO once a terminal's last holder has gone.
                ended_ = Clock::now();
                if (input_ == output_fd_) {
                    input_ = -1;
                }
                close_fd(output_fd_);
            }
        }
    } while (output_.size() == before && Clock::now() < deadline);
}

std::optional<std::size_t> Child::wait_for(std::string_view text, Clock::duration timeout,
                                           std::size_t from) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        const std::size_t at = output_.find(text, from);
        if (at != std::string::npos) {
            return at;
        }
        if (output_fd_ < 0 || Clock::now() >= deadline) {
            return std::nullopt;
        }
        pump(deadline);
    }
}

bool Child::reap(int flags) {
    if (status_) {
        return true;
    }
    int status = 0;
    pid_t got = 0;
    do {
        got = waitpid(pid_, &status, flags);
    } while (got < 0 && errno == EINTR);
    if (got != pid_) {
        return false;
    }
    status_ = status;
    // With the output already closed, ended_ keeps the time pump noted when it ended.
    if (output_fd_ >= 0) {
        ended_ = Clock::now();
    }
    return true;
}

std::optional<int> Child::wait_exit(Clock::duration timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!reap(WNOHANG)) {
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        if (output_fd_ >= 0) {
            pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(20)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Whatever the child wrote is in the pipe by now.
    while (output_fd_ >= 0 || errors_fd_ >= 0) {
        const std::size_t out = output_.size();
        const std::size_t err = errors_.size();
        pump(Clock::now() + std::chrono::milliseconds(100));
        // A process the child started may still hold the pipes open, so a pass without new bytes
        // ends the drain too.
        if (output_.size() == out && errors_.size() == err) {
            break;
        }
    }
    return status_;
}

void Child::signal(int signo) const { kill(pid_, signo); }

// Finds the first read whose end offset is greater than offset. With ends 5 and 8, offset 4 gives
// the first read, 5 the second, and 8 gives time_point::max(), as that byte has not come.
Clock::time_point Child::arrival(std::size_t offset) const {
    const auto it =
        std::upper_bound(arrivals_.begin(), arrivals_.end(), offset,
                         [](std::size_t at, const std::pair<std::size_t, Clock::time_point>& read) {
                             return at < read.first;
                         });
    return it == arrivals_.end() ? Clock::time_point::max() : it->second;
}

}  // namespace e2e
