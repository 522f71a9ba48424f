// End-to-end checks of the names sent on a pipe: the file each build makes of one, or the
// refusal of a name that would open something else. Which names a Windows system takes for a
// device is the unit tests' table; here are the rows that show the check is wired in.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"
#include "needs.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A name sent on a pipe, and the file each build makes of it; none where it is refused.
struct PipedName {
    std::string label;
    std::string locale;
    std::string typed;
    std::optional<std::string> linux_file;
    std::optional<std::string> windows_file;  // as Wine keeps it on this side: in UTF-8
    std::string folder = {};                  // made before the run
    std::string windows_shown = {};           // the name a Windows refusal shows, if not typed
};

void PrintTo(const PipedName& name, std::ostream* os) { *os << name.label; }

class PipedNameTest : public ProgramTest, public testing::WithParamInterface<PipedName> {};

// Off a console, a Windows build reads a name as UTF-8 when it is valid UTF-8 and in the ANSI
// code page when not, and shows it in UTF-8 as it read it; here a name is its bytes. A refused
// name gets the open error with the name, and nothing is written.
TEST_P(PipedNameTest, OpensTheFileTheNameMeans) {
    const PipedName& name = GetParam();
    if (windows_program()) {
        NEEDS(locale_installed(name.locale), "the locale " + name.locale + ", Wine's code pages");
    }
    const ScopedLocale locale(name.locale);
    if (!name.folder.empty()) {
        fs::create_directories(dir_.path() / name.folder);
    }
    Child child = start();
    const auto status = run_piped(child, name.typed + "\n0\n1\n6\n");
    const std::optional<std::string>& made =
        windows_program() ? name.windows_file : name.linux_file;
    if (!made) {
        ASSERT_TRUE(exited_with(status, 1)) << child.output();
        const std::string shown =
            windows_program() && !name.windows_shown.empty() ? name.windows_shown : name.typed;
        EXPECT_EQ(child.output(), with_line_ends(kPrompts + kOpenError + shown + ".csv"));
        EXPECT_EQ(files_under(dir_.path()), std::vector<fs::path>{});
        return;
    }
    ASSERT_TRUE(exited_with(status, 0)) << child.output();
    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 1U) << child.output();
    EXPECT_EQ(dir_.read(*made), records_of(traces, 1));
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
                              std::nullopt, "", "b\xC3\xB1os/datos"},
                    // Code page 1253 has no character at 0xAA.
                    PipedName{"ByteTheCodePageLacks", kGreek, "a\xAA", "a\xAA.csv", std::nullopt}),
    [](const testing::TestParamInfo<PipedName>& name) { return name.param.label; });

// A device's name, or a stream's, on Windows is refused there, and is a file like any other
// here.
INSTANTIATE_TEST_SUITE_P(
    Devices, PipedNameTest,
    testing::Values(PipedName{"Device", kSpanish, "nul", "nul.csv", std::nullopt},
                    PipedName{"DeviceInAFolder", kSpanish, "carpeta/nul", "carpeta/nul.csv",
                              std::nullopt, "carpeta"},
                    PipedName{"LookAlike", kSpanish, "nulo", "nulo.csv", "nulo.csv"},
                    PipedName{"Stream", kSpanish, "datos:x", "datos:x.csv", std::nullopt}),
    [](const testing::TestParamInfo<PipedName>& name) { return name.param.label; });

// A byte order mark that an editor wrote at the start of a file of answers is not part of the
// name; inside a name it is a character, as in any name.
INSTANTIATE_TEST_SUITE_P(
    ByteOrderMark, PipedNameTest,
    testing::Values(PipedName{"BeforeTheName", kSpanish,
                              "\xEF\xBB\xBF"
                              "datos",
                              "datos.csv", "datos.csv"},
                    PipedName{"InsideTheName", kSpanish, "da\xEF\xBB\xBFtos",
                              "da\xEF\xBB\xBFtos.csv", "da\xEF\xBB\xBFtos.csv"}),
    [](const testing::TestParamInfo<PipedName>& name) { return name.param.label; });

// A namespace prefix, and the separator its name is written with.
struct Prefix {
    const char* label;
    std::string prefix;
    char separator;
};

void PrintTo(const Prefix& prefix, std::ostream* os) { *os << prefix.label; }

class PrefixedNameTest : public ProgramTest, public testing::WithParamInterface<Prefix> {};

// A namespace prefix before a drive leaves the name a file's: the one the drive's name opens.
// Which names past a prefix are refused is the unit tests' table.
TEST_P(PrefixedNameTest, OpensTheFileOfTheDrivesName) {
    if (!windows_program()) {
        GTEST_SKIP() << "a name is bytes here: no namespace, no drive";
    }
    const Prefix& prefix = GetParam();
    // Wine's drive Z: is the root of this side.
    std::string typed = prefix.prefix + "Z:" + dir_.path().string() + "/datos";
    std::replace(typed.begin() + static_cast<std::ptrdiff_t>(prefix.prefix.size()), typed.end(),
                 '/', prefix.separator);
    Child child = start();
    ASSERT_TRUE(exited_with(run_piped(child, typed + "\n0\n1\n6\n"), 0)) << child.output();
    const std::vector<Trace> traces = traces_in(child.output());
    ASSERT_EQ(traces.size(), 1U) << child.output();
    EXPECT_EQ(dir_.read("datos.csv"), records_of(traces, 1));
    EXPECT_EQ(files_under(dir_.path()), std::vector<fs::path>{dir_.path() / "datos.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, PrefixedNameTest,
    testing::Values(Prefix{"LongPath", "\\\\?\\", '\\'}, Prefix{"LongPathInSlashes", "//?/", '/'},
                    Prefix{"ObjectManager", "\\??\\", '\\'}, Prefix{"Device", "\\\\.\\", '\\'}),
    [](const testing::TestParamInfo<Prefix>& prefix) { return prefix.param.label; });

// A name that Windows tidies back into its device namespace, written before the pipe's name.
struct ClimbingName {
    const char* label;
    std::string before_pipe;
};

void PrintTo(const ClimbingName& name, std::ostream* os) { *os << name.label; }

class ClimbingNameTest : public ProgramTest, public testing::WithParamInterface<ClimbingName> {};

// A served pipe makes the climb show: with one listening, a name that reached it would write
// the samples into it and end as a success, leaving no file anywhere. Each test serves a pipe
// of its own, as the tests run side by side on one Wine prefix.
TEST_P(ClimbingNameTest, IsRefusedAndThePipeGetsNothing) {
    if (!windows_program()) {
        GTEST_SKIP() << "a name is bytes here: no namespace, no pipe";
    }
    const ClimbingName& name = GetParam();
    const fs::path server = fs::path(program().command.back()).parent_path() / "pipe_server.exe";
    NEEDS(fs::is_regular_file(server), "the pipe server " + server.string() +
                                           " (built by cmake --build --preset windows-x86-dev)");
    const std::string pipe =
        "aleatorio-" + std::to_string(getpid()) + "-" + dir_.path().filename().string();
    Child served({program().command.front(), server.string(), R"(\\.\pipe\)" + pipe + ".csv"},
                 dir_.path().string(), Console::kPipes);
    ASSERT_TRUE(served.wait_for("ready\n", kPromptTimeout)) << served.output();

    const std::string typed = name.before_pipe + pipe;
    Child child = start();
    const auto status = run_piped(child, typed + "\n0\n1\n6\n");
    served.close_input();
    ASSERT_TRUE(served.wait_exit(kRunTimeout));

    EXPECT_EQ(served.output(), "ready\n");
    ASSERT_TRUE(exited_with(status, 1)) << child.output();
    EXPECT_EQ(child.output(), with_line_ends(kPrompts + kOpenError + typed + ".csv"));
    EXPECT_EQ(files_under(dir_.path()), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(
    Names, ClimbingNameTest,
    testing::Values(ClimbingName{"Drive", "\\\\.\\C:\\..\\pipe\\"},
                    ClimbingName{"DriveInSlashes", "//./C:/../pipe/"},
                    ClimbingName{"LongPathInSlashes", "//?/C:/../pipe/"},
                    ClimbingName{"LongPathMixed", "\\\\?/C:/../pipe/"},
                    ClimbingName{"TwoFoldersUp", "\\\\.\\C:\\t\\..\\..\\pipe\\"},
                    ClimbingName{"UnmappedDrive", "\\\\.\\Q:\\..\\pipe\\"},
                    ClimbingName{"Unc", "\\\\.\\UNC\\..\\pipe\\"},
                    ClimbingName{"Volume", "\\\\.\\Volume{1}\\..\\pipe\\"},
                    ClimbingName{"EmptyPart", "\\\\.\\C:\\\\..\\pipe\\"},
                    // Passed on untouched: its ".." is a folder's name, and the open fails.
                    ClimbingName{"LongPath", "\\\\?\\C:\\..\\pipe\\"}),
    [](const testing::TestParamInfo<ClimbingName>& name) { return name.param.label; });

}  // namespace
}  // namespace e2e
