// The documents that quote the program, held to the program's own texts: a message changed in
// the program and not in a document, or the other way round, fails here. Each document is read
// as its reader sees it: a manual page rendered to text, the others as they are written.
#include <sys/wait.h>

#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "messages.h"
#include "needs.h"
#include "temp_dir.h"

namespace aleatorio {
namespace {

namespace fs = std::filesystem;

// spaced: text with its blanks and line ends run together into single spaces and trimmed, so
// that a message is found however a document pads, wraps or indents it.
std::string spaced(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += c;
    }
    return out;
}

// rendered: the manual page's source as man shows it, in plain text: UTF-8 source (-k), no
// line breaks inside a paragraph and no hyphenation, so a message stays whole.
std::string rendered(const fs::path& page) {
    const std::optional<std::string> groff = e2e::on_path("groff");
    if (!groff) {
        return {};
    }
    e2e::Child child(
        {*groff, "-k", "-man", "-Tascii", "-P-cbou", "-rLL=5000n", "-rHY=0", page.string()},
        page.parent_path().string(), e2e::Console::kPipes);
    child.close_input();
    const std::optional<int> status = child.wait_exit(std::chrono::seconds(60));
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "groff failed on " << page << ": " << child.errors();
    return child.output();
}

struct Message {
    const char* name;
    std::string text;
};

// The texts a document quotes. The trace is quoted with its first sample's number, 0.
const Message kName{"kNamePrompt", std::string(kNamePrompt)};
const Message kSeconds{"kSecondsPrompt", std::string(kSecondsPrompt)};
const Message kMinimum{"kMinimumPrompt", std::string(kMinimumPrompt)};
const Message kMaximum{"kMaximumPrompt", std::string(kMaximumPrompt)};
const Message kTrace{"kTraceHead, kTraceMiddle",
                     std::string(kTraceHead) + "0" + std::string(kTraceMiddle)};
const Message kEnd{"kClosing", std::string(kClosing)};
const Message kRange{"kRangeError", std::string(kRangeError)};
const Message kOpen{"kOpenError", std::string(kOpenError)};
const Message kWrite{"kWriteError", std::string(kWriteError)};
const Message kNumber{"kInvalidNumber", std::string(kInvalidNumber)};
const Message kLong{"kNameTooLong", std::string(kNameTooLong)};
const Message kNone{"kNoAnswer", std::string(kNoAnswer)};

const std::vector<Message> kEveryMessage = {kName,  kSeconds, kMinimum, kMaximum, kTrace, kEnd,
                                            kRange, kOpen,    kWrite,   kNumber,  kLong,  kNone};

struct Document {
    const char* label;
    const char* path;  // from the top of the sources
    bool manual;       // a manual page, read rendered
    std::vector<Message> quotes;
};

void PrintTo(const Document& document, std::ostream* os) { *os << document.label; }

// text_of: the document as its reader reads it.
std::string text_of(const Document& document) {
    const fs::path path = fs::path(ALEATORIO_SOURCE_DIR) / document.path;
    return document.manual ? rendered(path) : contents(path);
}

class DocumentTest : public testing::TestWithParam<Document> {
protected:
    void SetUp() override {
        if (GetParam().manual) {
            NEEDS(e2e::on_path("groff"), "groff on PATH, to render the manual pages");
        }
        ASSERT_TRUE(fs::exists(fs::path(ALEATORIO_SOURCE_DIR) / GetParam().path));
    }
};

TEST_P(DocumentTest, QuotesTheProgramsMessagesAsTheProgramWritesThem) {
    const std::string text = spaced(text_of(GetParam()));
    for (const Message& message : GetParam().quotes) {
        EXPECT_NE(text.find(spaced(message.text)), std::string::npos)
            << GetParam().path << " does not quote " << message.name
            << " as the program has it: " << spaced(message.text);
    }
}

// A version the document writes, as the program's name followed by it (aleatorio 1.0.0,
// aleatorio_1.0.0_amd64.deb, aleatorio-1.0.0.tar.gz), is the newest release: a document is
// read between releases too, and names the files a person can get, never a snapshot's. The
// version the program itself says, a snapshot's included, is the end-to-end tests' to check.
TEST_P(DocumentTest, WritesOnlyTheNewestRelease) {
    const std::string text = text_of(GetParam());
    static const std::regex kNamedVersion(R"(aleatorio[ _-]([0-9]+\.[0-9]+\.[0-9]+))");
    for (std::sregex_iterator it(text.begin(), text.end(), kNamedVersion), end; it != end; ++it) {
        EXPECT_EQ((*it)[1].str(), ALEATORIO_TEST_RELEASE)
            << GetParam().path << " writes another version than the newest release: " << it->str();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentTest,
    // The README shows one run; the manual pages and the guides tell every message.
    testing::Values(
        Document{"Readme", "README.md", false, {kName, kSeconds, kMinimum, kMaximum, kTrace, kEnd}},
        Document{"Manual", "man/aleatorio.1.in", true, kEveryMessage},
        Document{"SpanishManual", "man/es/aleatorio.1.in", true, kEveryMessage},
        Document{"WindowsGuide", "packaging/windows/README.txt.in", false, kEveryMessage},
        Document{"SpanishWindowsGuide", "packaging/windows/LEEME.txt.in", false, kEveryMessage}),
    [](const testing::TestParamInfo<Document>& document) { return document.param.label; });

}  // namespace
}  // namespace aleatorio
