#include "arguments.h"

#include <vector>

#include <gtest/gtest.h>

#include "messages.h"

namespace aleatorio {
namespace {

struct ArgumentsCase {
    std::vector<const char*> argv;  // after the program's name
    Request request;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) {
    *os << "aleatorio";
    for (const char* argument : c.argv) {
        *os << ' ' << argument;
    }
}

class RequestTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(RequestTest, TakesTheFirstOptionItKnows) {
    // No null pointer closes this array, so request_of has to stop at the count it is given.
    std::vector<const char*> argv = {"aleatorio"};
    argv.insert(argv.end(), GetParam().argv.begin(), GetParam().argv.end());
    EXPECT_EQ(request_of(static_cast<int>(argv.size()), argv.data()), GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RequestTest,
    testing::Values(
        ArgumentsCase{{}, Request::kRun}, ArgumentsCase{{"--help"}, Request::kHelp},
        ArgumentsCase{{"--version"}, Request::kVersion},
        ArgumentsCase{{"datos", "--version"}, Request::kVersion},
        ArgumentsCase{{"--version", "--help"}, Request::kVersion},
        ArgumentsCase{{"--help", "--version"}, Request::kHelp},
        ArgumentsCase{{"datos"}, Request::kRun}, ArgumentsCase{{"-h"}, Request::kRun},
        ArgumentsCase{{"--Help"}, Request::kRun}, ArgumentsCase{{"--versions"}, Request::kRun},
        // Only the whole option is a request: neither a part of it nor more.
        ArgumentsCase{{"--h"}, Request::kRun}, ArgumentsCase{{"--hel"}, Request::kRun},
        ArgumentsCase{{"--helpx"}, Request::kRun}, ArgumentsCase{{"--hola"}, Request::kRun},
        ArgumentsCase{{"--vers"}, Request::kRun}, ArgumentsCase{{"--version2"}, Request::kRun},
        ArgumentsCase{{"--"}, Request::kRun}, ArgumentsCase{{""}, Request::kRun}));

// The C++ standard lets argc be 0, with argv holding only the null pointer.
TEST(RequestTest, NoProgramNameIsARun) {
    const char* const argv[] = {nullptr};
    EXPECT_EQ(request_of(0, argv), Request::kRun);
}

// An 80-column console breaks a line that fills it, so no line of the help reaches column 80.
TEST(HelpTest, EveryLineFitsAnEightyColumnConsole) {
    constexpr std::size_t kWidest = 79;
    std::size_t begin = 0;
    for (std::size_t end = kHelp.find('\n'); end != std::string_view::npos;
         begin = end + 1, end = kHelp.find('\n', begin)) {
        EXPECT_LE(end - begin, kWidest) << kHelp.substr(begin, end - begin);
    }
    // With "ab\ncd\n", begin goes 0, 3, 6, and 6 is the size; without the last newline it would
    // stay at 3.
    EXPECT_EQ(begin, kHelp.size()) << "the help ends with a whole line";
}

}  // namespace
}  // namespace aleatorio
