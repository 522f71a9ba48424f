// End-to-end checks of the sample file while the run goes: records on disk as they are shown,
// and what stays in the file when the disk, the console or the run itself fails.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"
#include "needs.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class FileTest : public ProgramTest {};

// The file is emptied when the run starts, and each record is in it while its line is shown.
TEST_F(FileTest, EachRecordIsInTheFileDuringItsPause) {
    dir_.write("datos.csv", std::string(100, '9') + "\n" + std::string(100, '8') + "\n");
    Child child = start();
    child.send("datos\n2\n1\n6\n");
    child.close_input();
    std::vector<std::string> seen;
    for (std::size_t i = 0; i <= 2; ++i) {
        ASSERT_TRUE(child.wait_for(kTraceHead + std::to_string(i) + " ", kPromptTimeout))
            << child.output();
        const std::string next =
            i < 2 ? kTraceHead + std::to_string(i + 1) + " " : with_line_ends(kClosing);
        const auto records = wait_for_records(dir_.path() / "datos.csv", i + 1, shown(child, next));
        ASSERT_TRUE(records) << "record " << i << " was not in the file during its pause";
        seen.push_back(*records);
    }
    ASSERT_TRUE(exited_with(child.wait_exit(kRunTimeout), 0));
    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 3U);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], records_of(traces, i + 1)) << "during the pause after sample " << i;
    }
}

// The first record fails, so its number is never shown: the write error comes instead.
TEST_F(FileTest, FullDiskStopsTheRunWithAMessage) {
    NEEDS(fs::exists("/dev/full"), "/dev/full, a device that is always full");
    fs::create_symlink("/dev/full", dir_.path() / "datos.csv");
    Child child = start();
    const auto status = run_piped(child, "datos\n2\n1\n6\n");
    ASSERT_TRUE(exited_with(status, 1)) << child.output();
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + kWriteError + "datos.csv"));
    EXPECT_LT(between(child.arrival(child.output().size() - 1), child.ended()), kRefusalEndsWithin);
}

// While a run records into a file, a second run on its name is refused before it writes
// anything, and the first goes on to its end; after it, the name is free again.
TEST_F(FileTest, ASecondRunOnANameInUseIsRefused) {
    Child primero = start();
    primero.send("datos\n6\n1000\n1000\n");
    primero.close_input();
    ASSERT_TRUE(primero.wait_for(kTraceHead + "0 ", kPromptTimeout)) << primero.output();

    Child segundo = start();
    ASSERT_TRUE(exited_with(run_piped(segundo, "datos\n2\n2\n2\n"), 1)) << segundo.output();
    EXPECT_EQ(segundo.output(), with_line_ends(kPrompts + kOpenError + "datos.csv"));
    const std::string during = dir_.read("datos.csv");

    ASSERT_TRUE(exited_with(primero.wait_exit(kRunTimeout), 0)) << primero.output();
    const std::vector<Trace> traces = traces_in(primero.output());
    ASSERT_EQ(traces.size(), 7U) << primero.output();
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, traces.size()));
    EXPECT_FALSE(during.empty());
    EXPECT_EQ(records_of(traces, traces.size()).rfind(during, 0), 0U)
        << "while the second run was refused the file held " << during;

    Child tercero = start();
    ASSERT_TRUE(exited_with(run_piped(tercero, "datos\n0\n2\n2\n"), 0)) << tercero.output();
    EXPECT_EQ(dir_.read("datos.csv"), "2" + line_end());
}

// Why the cases of a Linux shell's redirect skip the Windows build.
constexpr const char* kLinuxRedirect =
    "a Linux shell's redirect is a file Wine does not know as open";

// How a Linux shell can make the console the sample file itself.
enum class Link {
    kNone,      // the redirect names datos.csv
    kHard,      // consola.txt is a second name of datos.csv
    kSymbolic,  // datos.csv leads to consola.txt
};

struct ConsoleIntoTheFile {
    const char* label;
    const char* redirection;
    Link link;
    bool kept;  // the redirect keeps what the file held
};

void PrintTo(const ConsoleIntoTheFile& spelling, std::ostream* os) { *os << spelling.label; }

class ConsoleIntoTheFileTest : public ProgramTest,
                               public testing::WithParamInterface<ConsoleIntoTheFile> {};

// The console is no sample file: recording into the file the prompts are written into would
// mix the two. The run is refused before the file is emptied, so what the redirect kept stays,
// and the prompts and the refusal, the console's text, follow it there.
TEST_P(ConsoleIntoTheFileTest, IsRefusedBeforeTheFileIsEmptied) {
    if (windows_program()) {
        GTEST_SKIP() << kLinuxRedirect;
    }
    const ConsoleIntoTheFile& spelling = GetParam();
    const std::string before = "7\n8\n";
    switch (spelling.link) {
        case Link::kNone:
            dir_.write("datos.csv", before);
            break;
        case Link::kHard:
            dir_.write("datos.csv", before);
            fs::create_hard_link(dir_.path() / "datos.csv", dir_.path() / "consola.txt");
            break;
        case Link::kSymbolic:
            dir_.write("consola.txt", before);
            fs::create_symlink("consola.txt", dir_.path() / "datos.csv");
            break;
    }
    Child child = start_in_shell(std::string("exec \"$@\" ") + spelling.redirection);
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n2\n1\n6\n"), 1)) << child.errors();
    EXPECT_EQ(dir_.read("datos.csv"),
              (spelling.kept ? before : "") + kPrompts + kOpenError + "datos.csv");
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, ConsoleIntoTheFileTest,
    testing::Values(ConsoleIntoTheFile{"Redirected", ">datos.csv", Link::kNone, false},
                    ConsoleIntoTheFile{"Appended", ">>datos.csv", Link::kNone, true},
                    ConsoleIntoTheFile{"ThroughAHardLink", ">consola.txt", Link::kHard, false},
                    ConsoleIntoTheFile{"AppendedThroughASymbolicLink", ">>consola.txt",
                                       Link::kSymbolic, true}),
    [](const testing::TestParamInfo<ConsoleIntoTheFile>& spelling) {
        return spelling.param.label;
    });

// A device is no file of the console's: with both the console and the name led to /dev/null,
// the run goes on to its end.
TEST_F(FileTest, ConsoleAndFileOnOneDeviceRunAsUsual) {
    if (windows_program()) {
        GTEST_SKIP() << kLinuxRedirect;
    }
    fs::create_symlink("/dev/null", dir_.path() / "datos.csv");
    Child child = start_in_shell("exec \"$@\" >/dev/null");
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n1\n1\n6\n"), 0)) << child.errors();
    EXPECT_TRUE(fs::is_symlink(dir_.path() / "datos.csv"));
}

// An exclusive flock held by the test process itself on a device, for as long as it lives.
// Other suites on the machine may hold it a moment too: it waits for them, for a while.
class HeldLock {
public:
    explicit HeldLock(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {
        const Clock::time_point deadline = Clock::now() + kPromptTimeout;
        while (fd_ >= 0 && !held_ && Clock::now() < deadline) {
            held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
            if (!held_ && errno != EWOULDBLOCK) {
                break;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
    }
    ~HeldLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

// A device is every program's to write, and a lock on it anywhere on the machine would refuse
// the name: a run takes no lock on it, and a lock held there by another program keeps no run
// out. /dev/zero takes every write, and no other test locks it.
TEST_F(FileTest, DeviceLockedByAnotherProgramIsWrittenAsUsual) {
    const HeldLock lock("/dev/zero");
    ASSERT_TRUE(lock.held()) << "the test could not lock /dev/zero";
    fs::create_symlink("/dev/zero", dir_.path() / "datos.csv");
    Child child = start();
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n1\n1\n6\n"), 0)) << child.output();
    const std::vector<Trace> traces = traces_in(child.output());
    EXPECT_EQ(traces.size(), 2U) << child.output();
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + trace_text(traces) + kClosing));
}

// Two runs into one device at once, each through a name of its own: both record to the end.
TEST_F(FileTest, TwoRunsIntoOneDeviceAtOnceBothRecord) {
    fs::create_symlink("/dev/null", dir_.path() / "uno.csv");
    fs::create_symlink("/dev/null", dir_.path() / "dos.csv");
    Child uno = start();
    uno.send("uno\n3\n1\n6\n");
    uno.close_input();
    ASSERT_TRUE(uno.wait_for(kTraceHead + "0 ", kPromptTimeout)) << uno.output();

    Child dos = start();
    ASSERT_TRUE(exited_with(run_piped(dos, "dos\n0\n1\n6\n"), 0)) << dos.output();
    EXPECT_EQ(traces_in(dos.output()).size(), 1U) << dos.output();
    ASSERT_TRUE(exited_with(uno.wait_exit(kRunTimeout), 0)) << uno.output();
    EXPECT_EQ(traces_in(uno.output()).size(), 4U) << uno.output();
}

// read_until_closed: what the FIFO open at fd to read, without blocking, gets until its writer
// closes it; nothing when no_writer_coming says so while none has opened it, or after a while.
std::optional<std::string> read_until_closed(int fd,
                                             const std::function<bool()>& no_writer_coming) {
    constexpr int kSliceMs = 50;
    std::string got;
    const Clock::time_point deadline = Clock::now() + kRunTimeout;
    while (Clock::now() < deadline) {
        // A FIFO with no writer yet is neither readable nor hung up: only a writer that has
        // come and gone ends the read.
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, kSliceMs) <= 0) {
            if (no_writer_coming()) {
                return std::nullopt;
            }
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) {
            return got;
        }
        if (n > 0) {
            got.append(buf, static_cast<std::size_t>(n));
        } else if (errno != EAGAIN && errno != EINTR) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A FIFO with no reader holds the run at its open, with nothing shown, as a shell's redirect
// into it would; once a reader comes, the run goes on and the reader gets every record.
TEST_F(FileTest, FifoWithNoReaderIsWaitedOn) {
    if (windows_program()) {
        GTEST_SKIP() << "mkfifo makes a FIFO, a kind of file Windows does not have";
    }
    const fs::path fifo = dir_.path() / "datos.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << "mkfifo: " << std::strerror(errno);
    Child child = start();
    child.send("datos\n1\n1\n6\n");
    child.close_input();
    ASSERT_TRUE(child.wait_for(with_line_ends(kPrompts), kPromptTimeout)) << child.output();
    // A refusal ends the run at once; a run that waits is still there a second later, however
    // busy the machine.
    EXPECT_FALSE(child.wait_exit(std::chrono::seconds(1)))
        << "the run did not wait for a reader: " << child.output();
    EXPECT_EQ(child.output(), with_line_ends(kPrompts)) << "shown before a reader came";

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << "the test could not open the FIFO: " << std::strerror(errno);
    const std::optional<std::string> records = read_until_closed(
        reader, [&child] { return child.wait_exit(milliseconds(1)).has_value(); });
    ::close(reader);

    ASSERT_TRUE(exited_with(child.wait_exit(kRunTimeout), 0)) << child.output();
    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 2U) << child.output();
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + trace_text(traces) + kClosing));
    EXPECT_EQ(records, records_of(traces, traces.size()));
}

// The permissions a file has after a run, from before it (none: the run makes it).
struct FileMode {
    const char* label;
    std::optional<fs::perms> before;
    fs::perms after;
};

void PrintTo(const FileMode& mode, std::ostream* os) { *os << mode.label; }

class FileModeTest : public ProgramTest, public testing::WithParamInterface<FileMode> {};

// octal: permissions as ls and chmod write them.
std::string octal(fs::perms perms) {
    std::ostringstream text;
    text << std::oct << static_cast<unsigned>(perms & fs::perms::mask);
    return text.str();
}

// A new file is made as a stream makes one, readable and writable by all but for what the umask
// takes away; a file already there keeps its own permissions.
TEST_P(FileModeTest, FollowsTheUmaskWhenNew) {
    if (windows_program()) {
        GTEST_SKIP() << "Wine makes a Windows program's files with its own server's umask";
    }
    const FileMode& mode = GetParam();
    const fs::path file = dir_.path() / "datos.csv";
    if (mode.before) {
        dir_.write("datos.csv", "1\n");
        fs::permissions(file, *mode.before);
    }
    Child child = start_in_shell("umask 002; exec \"$@\"");
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n0\n1\n6\n"), 0)) << child.errors();
    EXPECT_EQ(octal(fs::status(file).permissions()), octal(mode.after));
}

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

INSTANTIATE_TEST_SUITE_P(
    Files, FileModeTest,
    testing::Values(FileMode{"New", std::nullopt,
                             kOwnerOnly | fs::perms::group_read | fs::perms::group_write |
                                 fs::perms::others_read},
                    FileMode{"Existing", kOwnerOnly, kOwnerOnly}),
    [](const testing::TestParamInfo<FileMode>& mode) { return mode.param.label; });

// A console closed before the run is no file: the run records to its end, though the system
// may give the sample file the console's descriptor.
TEST_F(FileTest, ConsoleClosedBeforeTheRunLetsItRecord) {
    if (windows_program()) {
        GTEST_SKIP() << kLinuxRedirect;
    }
    Child child = start_in_shell("exec \"$@\" >&-");
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n1\n4\n4\n"), 0)) << child.errors();
    EXPECT_EQ(dir_.read("datos.csv"), "4\n4\n");
}

// A redirect made by cmd opens the file sharing reads only, so Windows itself refuses the
// program's open of it for writing.
TEST_F(FileTest, CmdRedirectIntoTheFileIsRefused) {
    if (!windows_program()) {
        GTEST_SKIP() << "cmd's redirect is a Windows one";
    }
    // cmd finds the program on the Windows PATH, which WINEPATH extends: no quoting of its
    // folder, whatever characters it holds.
    Child child = start_in_shell(R"sh(folder=$(dirname "$2") && WINEPATH="Z:${folder//\//\\}" )sh"
                                 R"sh(exec "$1" cmd /c "$(basename "$2") >datos.csv")sh");
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n2\n1\n6\n"), 1))
        << child.output() << child.errors();
    EXPECT_EQ(dir_.read("datos.csv"), with_line_ends(kPrompts + kOpenError + "datos.csv"));
}

// Where a file size limit falls: after so many whole records of the largest number, and so
// many bytes into the next one.
struct SizeLimit {
    const char* label;
    std::size_t whole;
    std::size_t into_next;
};

void PrintTo(const SizeLimit& limit, std::ostream* os) { *os << limit.label; }

class SizeLimitTest : public ProgramTest, public testing::WithParamInterface<SizeLimit> {};

// A file size limit is a full disk, from a user's shell as it is: the record that does not fit
// whole is taken back out before the write error is shown, in place of its line, and the file
// holds the records shown, each whole.
TEST_P(SizeLimitTest, LeavesWholeRecordsOnly) {
    NEEDS(on_path("prlimit"), "prlimit, to run the program under a file size limit");
    const SizeLimit& limit = GetParam();
    const std::size_t record = std::string("4294967295").size() + line_end().size();
    Child child = start_limited(limit.whole * record + limit.into_next);
    const auto status = run_piped(child, "datos\n5\n4294967295\n4294967295\n");
    ASSERT_TRUE(exited_with(status, 1)) << child.output() << child.errors();
    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), limit.whole) << child.output();
    EXPECT_EQ(child.output(),
              with_line_ends(kPrompts + trace_text(traces) + kWriteError + "datos.csv"));
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, limit.whole));
}

INSTANTIATE_TEST_SUITE_P(Limits, SizeLimitTest,
                         testing::Values(SizeLimit{"InsideTheFirstRecord", 0, 5},
                                         SizeLimit{"InsideALaterRecord", 2, 8},
                                         SizeLimit{"AtARecordsEnd", 3, 0}),
                         [](const testing::TestParamInfo<SizeLimit>& limit) {
                             return limit.param.label;
                         });

// Console output redirected to a file past its size limit fails, and no more, as a console
// that goes away: the run records to its end.
TEST_F(FileTest, ConsoleFilePastItsSizeLimitLetsTheRunRecordToTheEnd) {
    NEEDS(on_path("prlimit"), "prlimit, to run the program under a file size limit");
    // Less than the prompts; far more than the records.
    constexpr std::size_t kLimit = 100;
    Child child = start_limited(kLimit, ">consola.txt");
    ASSERT_TRUE(exited_with(run_piped(child, "datos\n2\n3\n3\n"), 0)) << child.errors();
    EXPECT_EQ(dir_.read("consola.txt"), with_line_ends(kPrompts).substr(0, kLimit));
    EXPECT_EQ(dir_.read("datos.csv"), "3" + line_end() + "3" + line_end() + "3" + line_end());
}

// A terminal that stops taking output (Ctrl-S) holds back the next trace line, not its
// record: the number waiting to be shown is in the file meanwhile.
TEST_F(FileTest, StoppedTerminalHoldsBackTheLineNotTheRecord) {
    if (windows_program()) {
        GTEST_SKIP() << "Wine's console puts the terminal in raw mode, where Ctrl-S is a key";
    }
    constexpr char kStop = '\x13';   // Ctrl-S
    constexpr char kStart = '\x11';  // Ctrl-Q
    Child child = start(Console::kTerminal);
    ASSERT_TRUE(child.wait_for(on_terminal(kNamePrompt), kPromptTimeout)) << child.output();
    child.send("datos\r3\r1\r9\r");
    ASSERT_TRUE(child.wait_for(kTraceHead + "0 ", kPromptTimeout)) << child.output();
    child.send(std::string(1, kStop));
    // Whatever was written before the stop comes in first.
    static_cast<void>(child.wait_for(kClosing, milliseconds(300)));
    const std::size_t before_stop = traces_in(child.output()).size();
    ASSERT_LT(before_stop, 4U) << "the run ended before the terminal stopped";

    const std::string held_back = kTraceHead + std::to_string(before_stop) + " ";
    const auto records =
        wait_for_records(dir_.path() / "datos.csv", before_stop + 1, shown(child, held_back));
    ASSERT_TRUE(records) << "the record of the line held back was not in the file: "
                         << dir_.read("datos.csv");
    ASSERT_EQ(child.output().find(held_back), std::string::npos) << "the stop let a line through";
    child.send(std::string(1, kStart));
    ASSERT_TRUE(exited_with(child.wait_exit(kRunTimeout), 0)) << child.output();

    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 4U) << child.output();
    EXPECT_EQ(*records, records_of(traces, before_stop + 1));
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, traces.size()));
}

// A console pipe whose reader goes away fails the writes to it, and no more: the run goes on
// to its end with every record in the file, as with a Windows console that closes.
TEST_F(FileTest, ClosedConsolePipeLetsTheRunRecordToTheEnd) {
    Child child = start();
    child.send("datos\n3\n1\n9\n");
    child.close_input();
    // A trace line is written whole: its number comes with it.
    ASSERT_TRUE(child.wait_for(kTraceHead + "0" + kTraceMiddle, kPromptTimeout)) << child.output();
    const std::vector<Trace> shown = traces_in(child.output());
    child.close_output();
    ASSERT_TRUE(exited_with(child.wait_exit(kRunTimeout), 0));

    ASSERT_EQ(shown.size(), 1U);
    const std::string records = dir_.read("datos.csv");
    EXPECT_EQ(records.rfind(records_of(shown, 1), 0), 0U) << records;
    std::size_t count = 0;
    for (std::size_t at = 0; at < records.size(); ++count) {
        const std::size_t end = records.find(line_end(), at);
        ASSERT_NE(end, std::string::npos) << records;
        const unsigned long numero = std::stoul(records.substr(at, end - at));
        EXPECT_TRUE(numero >= 1 && numero <= 9) << records;
        at = end + line_end().size();
    }
    EXPECT_EQ(count, 4U) << records;
}

TEST_F(FileTest, InterruptLeavesEveryShownRecord) {
    if (windows_program()) {
        GTEST_SKIP() << "a Windows program gets no SIGINT; Wine turns it into an exit of its own";
    }
    Child child = start();
    child.send("datos\n5\n1\n6\n");
    child.close_input();
    ASSERT_TRUE(child.wait_for(kTraceHead + "1 ", kPromptTimeout)) << child.output();
    ASSERT_TRUE(wait_for_records(dir_.path() / "datos.csv", 2, shown(child, kTraceHead + "2 ")));
    child.signal(SIGINT);
    const auto status = child.wait_exit(kRunTimeout);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT);
    const std::vector<Trace> traces = traces_in(child.output());
    EXPECT_EQ(child.output(), kPrompts + trace_text(traces));
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, traces.size()));
}

}  // namespace
}  // namespace e2e
