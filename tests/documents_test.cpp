// Every file that quotes the program's console texts, held to the program's own: the documents
// (README, manual pages, Windows guides) and the copies in code (the end-to-end tests' own, the
// benchmark's and its peers', CI's). A message changed in the program and not in a copy, or the
// other way round, fails here, in the quick suite, and not late in a stage or a benchmark run.
// Each file is read as its reader sees it: a manual page rendered to text, a document as it is
// written, a program with its escapes read as the characters they stand for. A document's
// example run is held line for line, as a console shows it, and the list of the messages
// beside it on its own, so that neither copy can pass for the other. The messages are the
// program's own constants, each placed by its kind; the names of the constants are read from
// src/messages.h, so that a message added there must be placed here too.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "child.h"
#include "messages.h"
#include "needs.h"
#include "temp_dir.h"

namespace aleatorio {
namespace {

namespace fs = std::filesystem;

// with_blanks_collapsed: text with its blanks and line ends run together into single spaces
// and trimmed, so that a message is found however a document pads, wraps or indents it.
std::string with_blanks_collapsed(std::string_view text) {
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

// source_text: a program's or a script's text with its escapes read as the characters they
// stand for (\n, \r, \t, \\ and the escaped quotes), as the console gets them; any other escape
// (a pattern's \d, sed's \() stays as it is.
std::string source_text(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[i + 1]) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
            case '"':
            case '\'':
                out += text[i + 1];
                break;
            default:
                out += text.substr(i, 2);
                break;
        }
        ++i;
    }
    return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// extends_a_message: whether c, next to a message in a copy, would make it another message: a
// blank or a line feed, a letter, a digit, a mark of punctuation. A quote that closes the literal,
// a carriage return (CR LF) or where a value goes in (%s, {numero}, a pattern's group) does not.
bool extends_a_message(char c) {
    static constexpr std::string_view kPunctuation = ".,:;-!?";
    const auto byte = static_cast<unsigned char>(c);
    return is_blank(c) || std::isalnum(byte) != 0 || kPunctuation.find(c) != std::string_view::npos;
}

// holds_whole: whether the source holds the message byte for byte, with nothing before it that
// adds a blank or a line feed to it, and nothing after it that runs on: a copy with one space
// more in its padding differs, as on the console.
bool holds_whole(const std::string& source, const std::string& message) {
    for (std::size_t at = source.find(message); at != std::string::npos;
         at = source.find(message, at + 1)) {
        const std::size_t after = at + message.size();
        const bool bounded_before = at == 0 || !is_blank(source[at - 1]);
        const bool bounded_after = after == source.size() || !extends_a_message(source[after]);
        if (bounded_before && bounded_after) {
            return true;
        }
    }
    return false;
}

struct Message {
    std::string name;
    std::string text;
};

// after_its_line_feeds: the message without the line feeds it starts with, for a copy that
// writes its platform's line end before it, or matches it from the start of a line.
Message after_its_line_feeds(const Message& message) {
    return {message.name + ", after its line feeds",
            message.text.substr(message.text.find_first_not_of('\n'))};
}

// MESSAGE: a message of src/messages.h with the name it has there, written once, so that no
// name can stand for another message's text.
#define MESSAGE(constant) \
    Message { #constant, std::string(constant) }

// The texts a file quotes. Documents quote the trace with its first sample's number, 0; code
// writes it as its two pieces with the numbers between.
const Message kName = MESSAGE(kNamePrompt);
const Message kSeconds = MESSAGE(kSecondsPrompt);
const Message kMinimum = MESSAGE(kMinimumPrompt);
const Message kMaximum = MESSAGE(kMaximumPrompt);
const Message kTrace{"kTraceHead, kTraceMiddle",
                     std::string(kTraceHead) + "0" + std::string(kTraceMiddle)};
const Message kHead = MESSAGE(kTraceHead);
const Message kMiddle = MESSAGE(kTraceMiddle);
const Message kEnd = MESSAGE(kClosing);
const Message kRange = MESSAGE(kRangeError);
const Message kOpen = MESSAGE(kOpenError);
const Message kWrite = MESSAGE(kWriteError);
const Message kNumber = MESSAGE(kInvalidNumber);
const Message kLong = MESSAGE(kNameTooLong);
const Message kNone = MESSAGE(kNoAnswer);
const Message kUsage = MESSAGE(kHelp);

// What a message is to the files that quote it.
enum class Kind {
    kPrompt,     // a question
    kRefusal,    // why a run stopped
    kTracePart,  // a piece of the line each sample shows
    kClosing,    // the line a whole run ends with
    kHelp,       // the reply to --help
};

struct Placed {
    Message message;
    Kind kind;
};

// Where each message of src/messages.h stands, in its order there. Every one is named here,
// its kind saying which files must hold it: a message added to the program alone fails
// MessagesTest, and once it is placed here, every file that lists its kind fails until it
// holds it.
const std::vector<Placed> kEveryMessage = {
    {kName, Kind::kPrompt},      {kSeconds, Kind::kPrompt}, {kMinimum, Kind::kPrompt},
    {kMaximum, Kind::kPrompt},   {kRange, Kind::kRefusal},  {kOpen, Kind::kRefusal},
    {kWrite, Kind::kRefusal},    {kNumber, Kind::kRefusal}, {kLong, Kind::kRefusal},
    {kNone, Kind::kRefusal},     {kUsage, Kind::kHelp},     {kHead, Kind::kTracePart},
    {kMiddle, Kind::kTracePart}, {kEnd, Kind::kClosing},
};

// What a file that lists the messages may leave out, named here once. The Windows guides show
// the trace and the closing message in their example run only; the reply to --help is held
// where it is written (HelpTest, the end-to-end run of --help), in no list.
const std::vector<Kind> kNotInTheGuides = {Kind::kTracePart, Kind::kClosing, Kind::kHelp};
const std::vector<Kind> kNotInTheManual = {Kind::kHelp};
const std::vector<Kind> kNotInTheEndToEndTests = {Kind::kHelp};

// The manual pages list the trace as a pattern, with the sample's number and the value as N
// and X.
const Message kListedTrace{"kTraceHead, kTraceMiddle",
                           std::string(kTraceHead) + "N" + std::string(kTraceMiddle) + "X"};

// How a file holds the trace: a document lists it once, as its pattern; code holds each part
// of it on its own.
enum class Trace { kAsItsPattern, kInItsParts };

// listed_but: every message but those of the kinds left out, as a file lists them.
std::vector<Message> listed_but(const std::vector<Kind>& left_out, Trace trace) {
    std::vector<Message> listed;
    bool pattern_listed = false;
    for (const Placed& placed : kEveryMessage) {
        if (std::find(left_out.begin(), left_out.end(), placed.kind) != left_out.end()) {
            continue;
        }
        if (placed.kind != Kind::kTracePart || trace == Trace::kInItsParts) {
            listed.push_back(placed.message);
        } else if (!pattern_listed) {
            listed.push_back(kListedTrace);
            pattern_listed = true;
        }
    }
    return listed;
}

// The widest list, the manual's: what tells one listed message from another.
const std::vector<Message> kEveryListedMessage = listed_but(kNotInTheManual, Trace::kAsItsPattern);

// The constants of src/messages.h that are no console text.
const std::vector<std::string> kNotTexts = {"kPromptWidth"};

bool is_name_character(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// defined_constants: the name of every constant src/messages.h defines, in its order there:
// each name of the form kName given a value, wherever the line breaks. The texts themselves
// are the compiler's, through MESSAGE.
std::vector<std::string> defined_constants() {
    const std::string header = contents(fs::path(ALEATORIO_SOURCE_DIR) / "src/messages.h");
    std::vector<std::string> names;
    for (std::size_t at = header.find('k'); at != std::string::npos;
         at = header.find('k', at + 1)) {
        if ((at > 0 && is_name_character(header[at - 1])) || at + 1 == header.size() ||
            std::isupper(static_cast<unsigned char>(header[at + 1])) == 0) {
            continue;
        }
        std::size_t end = at + 1;
        while (end < header.size() && is_name_character(header[end])) {
            ++end;
        }
        const std::size_t sign = header.find_first_not_of(" \t\n", end);
        if (sign != std::string::npos && header[sign] == '=' &&
            header.compare(sign, 2, "==") != 0) {
            names.push_back(header.substr(at, end - at));
        }
    }
    return names;
}

// Every message the program defines has its place in the table, and the table places no
// message the program does not define: a message added to src/messages.h is held by the files
// that list its kind once it is placed, and not before.
TEST(MessagesTest, EachMessageOfTheProgramHasItsPlace) {
    const std::vector<std::string> defined = defined_constants();
    ASSERT_FALSE(defined.empty()) << "src/messages.h defines no constant the test can find";
    for (const std::string& name : defined) {
        const bool placed = std::any_of(kEveryMessage.begin(), kEveryMessage.end(),
                                        [&](const Placed& p) { return p.message.name == name; });
        const bool no_text = std::find(kNotTexts.begin(), kNotTexts.end(), name) != kNotTexts.end();
        EXPECT_TRUE(placed || no_text)
            << "src/messages.h defines " << name
            << ", which kEveryMessage in tests/documents_test.cpp does not place: give it its "
               "kind there";
    }
    for (const Placed& placed : kEveryMessage) {
        EXPECT_EQ(std::count(defined.begin(), defined.end(), placed.message.name), 1)
            << "kEveryMessage places " << placed.message.name
            << ", which src/messages.h does not define once";
    }
}

// How a file is read for the texts it quotes.
enum class Reading {
    kRendered,   // a manual page, as man shows it
    kAsWritten,  // a document, as it is written
    kSource,     // code: escapes read, every byte counts, and each text whole
};

struct File {
    const char* label;
    const char* path;  // from the top of the sources
    Reading reading;
};

void PrintTo(const File& file, std::ostream* os) { *os << file.label; }

// text_of: the file as its reader reads it.
std::string text_of(const File& file) {
    const fs::path path = fs::path(ALEATORIO_SOURCE_DIR) / file.path;
    switch (file.reading) {
        case Reading::kRendered:
            return rendered(path);
        case Reading::kAsWritten:
            return contents(path);
        case Reading::kSource:
            return source_text(contents(path));
    }
    return {};
}

// lines_of: the text's lines, each without its line end and the blanks that end it.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line.erase(line.find_last_not_of(" \t\r") + 1);
        lines.push_back(line);
    }
    return lines;
}

// The example run the documents show: the answers datos, 2, 5 and 7, drawing 6, 5 and 7, as a
// console shows what the program writes for them, each answer echoed with its line end. It
// starts at the first prompt's text: what comes before it is the document's.
std::vector<std::string> example_run() {
    const std::pair<std::string_view, std::string_view> dialogue[] = {{kNamePrompt, "datos"},
                                                                      {kSecondsPrompt, "2"},
                                                                      {kMinimumPrompt, "5"},
                                                                      {kMaximumPrompt, "7"}};
    std::string run;
    for (const auto& [prompt, answer] : dialogue) {
        run += std::string(prompt) + std::string(answer) + "\n";
    }
    const std::string_view numbers[] = {"6", "5", "7"};
    for (std::size_t iteracion = 0; iteracion < std::size(numbers); ++iteracion) {
        run += std::string(kTraceHead) + std::to_string(iteracion) + std::string(kTraceMiddle) +
               std::string(numbers[iteracion]);
    }
    run += kClosing;
    return lines_of(run.substr(run.find_first_not_of('\n')));
}

// run_start: the line where a document's example run starts: the first that holds the name's
// prompt with an answer after it, where a list of the questions holds the prompt alone.
std::optional<std::size_t> run_start(const std::vector<std::string>& lines) {
    const std::string prompt = with_blanks_collapsed(kNamePrompt) + " ";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t text = lines[i].find_first_not_of(" \t");
        if (text != std::string::npos && lines[i].compare(text, prompt.size(), prompt) == 0) {
            return i;
        }
    }
    return std::nullopt;
}

// run_difference: the first line where the document's run, from start on, differs from run,
// every line of it at the indent of the first; empty when there is none. The closing message
// has no line end, so its line may go on with what is not the program's, as a shell's prompt.
std::string run_difference(const std::vector<std::string>& lines, std::size_t start,
                           const std::vector<std::string>& run) {
    const std::string indent = lines[start].substr(0, lines[start].find_first_not_of(" \t"));
    for (std::size_t i = 0; i < run.size(); ++i) {
        const std::string want = run[i].empty() ? std::string() : indent + run[i];
        if (start + i == lines.size()) {
            return "the document ends before line " + std::to_string(i + 1) + " of the run, " +
                   testing::PrintToString(want);
        }
        const std::string& got = lines[start + i];
        const bool goes_on = i + 1 == run.size() && got.size() > want.size() &&
                             got.compare(0, want.size(), want) == 0 &&
                             !extends_a_message(got[want.size()]);
        if (got != want && !goes_on) {
            return "line " + std::to_string(i + 1) + " of the run is " +
                   testing::PrintToString(got) + " where the program shows " +
                   testing::PrintToString(want);
        }
    }
    return {};
}

// outside_the_run: the text without its example run, where its list of the messages is.
std::string outside_the_run(const std::string& text) {
    std::vector<std::string> lines = lines_of(text);
    if (const std::optional<std::size_t> start = run_start(lines)) {
        const std::size_t count = std::min(example_run().size(), lines.size() - *start);
        const auto first = lines.begin() + static_cast<std::ptrdiff_t>(*start);
        lines.erase(first, first + static_cast<std::ptrdiff_t>(count));
    }
    std::string rest;
    for (const std::string& line : lines) {
        rest += line + "\n";
    }
    return rest;
}

// distinguishing_words: the first words of the message (its blanks collapsed), as few as tell
// it from every other message, and three at the least, so that a word of prose is not taken
// for a copy: where a document writes them it begins a copy of that message, which must then
// be whole.
std::string distinguishing_words(const std::string& message, const std::vector<Message>& messages) {
    static constexpr int kFewestWords = 3;
    int count = 0;
    for (std::size_t end = message.find(' ');; end = message.find(' ', end + 1)) {
        std::string words = message.substr(0, end);
        ++count;
        const bool shared = std::any_of(messages.begin(), messages.end(), [&](const Message& m) {
            const std::string other = with_blanks_collapsed(m.text);
            return other != message && other.compare(0, words.size(), words) == 0 &&
                   (other.size() == words.size() || other[words.size()] == ' ');
        });
        if (end == std::string::npos || (count >= kFewestWords && !shared)) {
            return words;
        }
    }
}

bool is_word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// replace_all: text with every from made to.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct Fault {
    std::string name;  // the message's
    std::string what;
};

// copies_of: how many times text holds needle, byte for byte.
std::size_t copies_of(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// quote_faults: what is wrong with the text's copies of the messages, its blanks and line ends
// run together: a message it has no copy of, and a copy begun as a message begins that does
// not go on as it does. Messages that begin alike are told apart by their distinguishing
// words. Blanks in a row inside a message (the trace's, the closing message's) are the
// console's layout, and no document wraps them: each copy holds them as the program writes
// them.
std::vector<Fault> quote_faults(const std::string& text, const std::vector<Message>& quotes) {
    const std::string collapsed_text = with_blanks_collapsed(text);
    std::vector<Fault> faults;
    for (const Message& message : quotes) {
        const std::string collapsed = with_blanks_collapsed(message.text);
        const std::string start = distinguishing_words(collapsed, kEveryListedMessage);
        const std::size_t begin = message.text.find_first_not_of(" \n");
        const std::string blanks_as_written =
            message.text.substr(begin, message.text.find_last_not_of(' ') + 1 - begin);
        std::size_t held_copies = 0;
        for (std::size_t at = collapsed_text.find(start); at != std::string::npos;
             at = collapsed_text.find(start, at + 1)) {
            if (at > 0 && is_word_character(collapsed_text[at - 1])) {
                continue;
            }
            const std::size_t after = at + collapsed.size();
            if (collapsed_text.compare(at, collapsed.size(), collapsed) == 0 &&
                (after >= collapsed_text.size() || !is_word_character(collapsed_text[after]))) {
                ++held_copies;
                continue;
            }
            faults.push_back(
                {message.name, "a copy that differs: " +
                                   collapsed_text.substr(at, collapsed.size() + start.size())});
        }
        if (held_copies == 0) {
            faults.push_back({message.name, "no copy of " + collapsed});
        }
        if (blanks_as_written.find("  ") != std::string::npos &&
            copies_of(text, blanks_as_written) != held_copies) {
            faults.push_back({message.name, "a copy with other blanks than " +
                                                testing::PrintToString(blanks_as_written)});
        }
    }
    return faults;
}

// A file, and the program's texts it quotes.
struct Document {
    File file;
    std::vector<Message> quotes;
};

void PrintTo(const Document& document, std::ostream* os) { *os << document.file.label; }

class DocumentTest : public testing::TestWithParam<Document> {
protected:
    void SetUp() override {
        if (GetParam().file.reading == Reading::kRendered) {
            NEEDS(e2e::on_path("groff"), "groff on PATH, to render the manual pages");
        }
        ASSERT_TRUE(fs::exists(fs::path(ALEATORIO_SOURCE_DIR) / GetParam().file.path));
    }
};

// A document is checked where it lists the messages: its example run, checked whole on its
// own, would otherwise pass for a list that has gone stale.
TEST_P(DocumentTest, QuotesTheProgramsMessagesAsTheProgramWritesThem) {
    const Document& document = GetParam();
    ASSERT_FALSE(document.quotes.empty())
        << document.file.path << " is held to no message: the row checks nothing";
    const std::string text = text_of(document.file);
    if (document.file.reading == Reading::kSource) {
        for (const Message& message : document.quotes) {
            EXPECT_TRUE(holds_whole(text, message.text))
                << document.file.path << " has no copy of " << message.name
                << " as the program has it, byte for byte: "
                << testing::PrintToString(message.text);
        }
        return;
    }
    for (const Fault& fault : quote_faults(outside_the_run(text), document.quotes)) {
        ADD_FAILURE() << document.file.path << ", " << fault.name << ": " << fault.what;
    }
}

// The manual pages and the Windows guides list every message but the kinds each may leave out;
// the README quotes the messages only in its example run. Each copy in code holds the texts it
// writes or waits for.
INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentTest,
    testing::Values(
        Document{{"Manual", "man/aleatorio.1.in", Reading::kRendered},
                 listed_but(kNotInTheManual, Trace::kAsItsPattern)},
        Document{{"SpanishManual", "man/es/aleatorio.1.in", Reading::kRendered},
                 listed_but(kNotInTheManual, Trace::kAsItsPattern)},
        Document{{"WindowsGuide", "packaging/windows/README.txt.in", Reading::kAsWritten},
                 listed_but(kNotInTheGuides, Trace::kAsItsPattern)},
        Document{{"SpanishWindowsGuide", "packaging/windows/LEEME.txt.in", Reading::kAsWritten},
                 listed_but(kNotInTheGuides, Trace::kAsItsPattern)}),
    [](const testing::TestParamInfo<Document>& document) { return document.param.file.label; });

INSTANTIATE_TEST_SUITE_P(
    Copies, DocumentTest,
    testing::Values(
        Document{{"EndToEndTests", "tests/e2e.h", Reading::kSource},
                 listed_but(kNotInTheEndToEndTests, Trace::kInItsParts)},
        Document{{"ShellPeer", "bench/peers/aleatorio.sh", Reading::kSource},
                 {kName, kSeconds, kMinimum, kMaximum, kRange, kOpen, kHead, kMiddle, kEnd}},
        Document{{"PythonPeer", "bench/peers/aleatorio.py", Reading::kSource},
                 {kName, kSeconds, kMinimum, kMaximum, kNone, kRange, kOpen, kHead, kMiddle, kEnd}},
        Document{{"Benchmark", "bench/cadence.py", Reading::kSource},
                 {kName, kHead, kMiddle, after_its_line_feeds(kEnd)}},
        Document{{"WindowsStage", ".ci/windows", Reading::kSource}, {kName, kNone}},
        Document{{"PackageStage", ".ci/package", Reading::kSource},
                 {after_its_line_feeds(kTrace)}}),
    [](const testing::TestParamInfo<Document>& document) { return document.param.file.label; });

struct QuoteCase {
    const char* label;
    std::string text;
    std::vector<std::string> faulty;  // the messages found wrong, in the order of the quotes
};

void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.label; }

class QuoteFaultTest : public testing::TestWithParam<QuoteCase> {};

// Messages that begin with the same words are each held to their own copy: one right copy of
// a refusal does not pass for the other, nor a right copy for a stale one further on.
TEST_P(QuoteFaultTest, HoldsEveryCopyOfEachMessage) {
    const std::vector<Message> quotes = {kOpen, kWrite, kNumber, kLong, kEnd};
    std::vector<std::string> faulty;
    for (const Fault& fault : quote_faults(GetParam().text, quotes)) {
        faulty.push_back(fault.name);
    }
    EXPECT_EQ(faulty, GetParam().faulty);
}

const std::string kListOfMessages =
    "No se puede abrir el archivo: x.csv\n"
    "No se puede escribir en el archivo: x.csv\n"
    "Respuesta no valida: se esperaba un numero entre 0 y 4294967295.\n"
    "Respuesta no valida: el nombre del fichero es demasiado largo.\n"
    "\n ----  El programa ha finalizado.  ----\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, QuoteFaultTest,
    testing::Values(
        QuoteCase{"EachWhole", kListOfMessages, {}},
        QuoteCase{"QuotedInProseToo",
                  "stops with \"No se puede abrir el\n   archivo: \" and\n" + kListOfMessages,
                  {}},
        QuoteCase{"OneOfAPairStale",
                  replace_all(kListOfMessages, "escribir en el", "escribir el"),
                  {"kWriteError", "kWriteError"}},
        QuoteCase{"OneOfAPairMissing",
                  replace_all(kListOfMessages, "el nombre del fichero es demasiado largo.", ""),
                  {"kNameTooLong"}},
        QuoteCase{"StaleCopyAfterARightOne",
                  kListOfMessages + "Respuesta no valida: se esperaba un numero.\n",
                  {"kInvalidNumber"}},
        QuoteCase{"BlanksOfTheLayoutRunTogether",
                  replace_all(kListOfMessages, "finalizado.  ----", "finalizado. ----"),
                  {"kClosing"}},
        QuoteCase{"RunsOnIntoAWord",
                  replace_all(kListOfMessages, "largo.", "largo.s"),
                  {"kNameTooLong", "kNameTooLong"}}),
    [](const testing::TestParamInfo<QuoteCase>& c) { return c.param.label; });

class ExampleRunTest : public testing::TestWithParam<File> {};

// Each document's example run is the console's, line for line: a prompt's padding, the blank
// lines the messages' own line feeds make, the closing message's leading space.
TEST_P(ExampleRunTest, ShowsTheRunAsTheConsoleShowsIt) {
    if (GetParam().reading == Reading::kRendered) {
        NEEDS(e2e::on_path("groff"), "groff on PATH, to render the manual pages");
    }
    const std::vector<std::string> lines = lines_of(text_of(GetParam()));
    const std::optional<std::size_t> start = run_start(lines);
    ASSERT_TRUE(start) << GetParam().path << " shows no run that answers "
                       << testing::PrintToString(with_blanks_collapsed(kNamePrompt));
    const std::string difference = run_difference(lines, *start, example_run());
    EXPECT_EQ(difference, "") << GetParam().path << ", from its line " << *start + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ExampleRunTest,
    testing::Values(File{"Readme", "README.md", Reading::kAsWritten},
                    File{"Manual", "man/aleatorio.1.in", Reading::kRendered},
                    File{"SpanishManual", "man/es/aleatorio.1.in", Reading::kRendered},
                    File{"WindowsGuide", "packaging/windows/README.txt.in", Reading::kAsWritten},
                    File{"SpanishWindowsGuide", "packaging/windows/LEEME.txt.in",
                         Reading::kAsWritten}),
    [](const testing::TestParamInfo<File>& file) { return file.param.label; });

class LinuxManualTest : public testing::TestWithParam<File> {};

// The manual pages are a Linux user's: Windows is named in their WINDOWS section and in the
// paragraphs that point there, and nowhere else. What differs on Windows has its one home in
// the zip's guides, which a Windows user reads; a copy left in a page would drift from them.
TEST_P(LinuxManualTest, NamesWindowsOnlyWhereItPointsToTheGuides) {
    NEEDS(e2e::on_path("groff"), "groff on PATH, to render the manual pages");
    static constexpr std::string_view kSection = "WINDOWS";
    std::string section;
    bool has_section = false;
    // Rendered without line breaks inside a paragraph, each paragraph is one line, and each
    // section's heading the one line that starts at the margin.
    for (const std::string& line : lines_of(text_of(GetParam()))) {
        if (!line.empty() && line[0] != ' ') {
            section = line;
            has_section = has_section || section == kSection;
        } else if (section != kSection && line.find("Windows") != std::string::npos &&
                   line.find(kSection) == std::string::npos) {
            ADD_FAILURE() << GetParam().path << " tells of Windows under " << section << ": "
                          << with_blanks_collapsed(line);
        }
    }
    EXPECT_TRUE(has_section) << GetParam().path << " has no " << kSection
                             << " section to point to the guides";
}

INSTANTIATE_TEST_SUITE_P(Pages, LinuxManualTest,
                         testing::Values(File{"Manual", "man/aleatorio.1.in", Reading::kRendered},
                                         File{"SpanishManual", "man/es/aleatorio.1.in",
                                              Reading::kRendered}),
                         [](const testing::TestParamInfo<File>& file) { return file.param.label; });

// named_versions: every version the text writes after the program's name and a space, an
// underscore or a hyphen (aleatorio 1.0.0, aleatorio_1.0.0_amd64.deb, aleatorio-1.0.0.tar.gz),
// as three numbers with dots between.
std::vector<std::string> named_versions(const std::string& text) {
    static constexpr std::string_view kProgram = "aleatorio";
    static constexpr std::string_view kSeparators = " _-";
    const auto digit_at = [&](std::size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    };
    std::vector<std::string> versions;
    for (std::size_t at = text.find(kProgram); at != std::string::npos;
         at = text.find(kProgram, at + 1)) {
        const std::size_t begin = at + kProgram.size() + 1;
        if (begin > text.size() || kSeparators.find(text[begin - 1]) == std::string_view::npos) {
            continue;
        }
        std::size_t end = begin;
        for (int number = 1; number <= 3 && digit_at(end); ++number) {
            while (digit_at(end)) {
                ++end;
            }
            if (number == 3) {
                versions.push_back(text.substr(begin, end - begin));
            } else if (text.compare(end, 1, ".") == 0) {
                ++end;
            } else {
                break;
            }
        }
    }
    return versions;
}

class VersionTest : public testing::TestWithParam<File> {};

// A version the document writes after the program's name is the newest release: a document is
// read between releases too, and names the files a person can get, never a snapshot's. The
// version the program itself says, a snapshot's included, is the end-to-end tests' to check;
// the manual pages and the Windows guides are given it when they are built.
TEST_P(VersionTest, WritesOnlyTheNewestRelease) {
    const std::vector<std::string> versions = named_versions(text_of(GetParam()));
    EXPECT_FALSE(versions.empty())
        << GetParam().path << " names no version: the row checks nothing";
    for (const std::string& version : versions) {
        EXPECT_EQ(version, ALEATORIO_TEST_RELEASE)
            << GetParam().path << " writes another version than the newest release: aleatorio "
            << version;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, VersionTest,
                         testing::Values(File{"Readme", "README.md", Reading::kAsWritten},
                                         File{"Guide", "CONTRIBUTING.md", Reading::kAsWritten}),
                         [](const testing::TestParamInfo<File>& file) { return file.param.label; });

// fenced_block: the first block of commands in the Markdown text that holds needle; empty when
// there is none.
std::string fenced_block(const std::string& markdown, std::string_view needle) {
    static constexpr std::string_view kFence = "```";
    std::size_t at = 0;
    while (true) {
        const std::size_t open = markdown.find(kFence, at);
        const std::size_t begin = markdown.find('\n', open);
        const std::size_t close = markdown.find(std::string("\n") + std::string(kFence), begin);
        if (open == std::string::npos || begin == std::string::npos || close == std::string::npos) {
            return {};
        }
        std::string block = markdown.substr(begin + 1, close + 1 - (begin + 1));
        if (block.find(needle) != std::string::npos) {
            return block;
        }
        at = close + 1 + kFence.size();
    }
}

// InstallLock: this build's installs one at a time, across the tests that run at once: each
// rewrites the build's install_manifest.txt, under a test that reads it.
class InstallLock {
public:
    InstallLock()
        : fd_(::open((fs::path(ALEATORIO_BINARY_DIR) / "install.lock").c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_EX);
        }
    }
    ~InstallLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;

private:
    int fd_;
};

// staged_install: this build installed as the README's install from the sources does, but into
// the folder stage; the list the install wrote goes to listed, each path with the stage in
// front, as the README's removal reads it.
testing::AssertionResult staged_install(const fs::path& stage, const fs::path& listed) {
    const std::optional<std::string> bash = e2e::on_path("bash");
    if (!bash) {
        return testing::AssertionFailure() << "no bash on PATH";
    }
    const InstallLock lock;
    e2e::Child install({*bash, "-c", R"(DESTDIR="$1" "$2" --install "$3")", "install",
                        stage.string(), ALEATORIO_CMAKE, ALEATORIO_BINARY_DIR},
                       stage.string(), e2e::Console::kPipes);
    install.close_input();
    const std::optional<int> installed = install.wait_exit(std::chrono::seconds(60));
    if (!installed || !WIFEXITED(*installed) || WEXITSTATUS(*installed) != 0) {
        return testing::AssertionFailure() << install.output() << install.errors();
    }
    std::istringstream manifest(contents(fs::path(ALEATORIO_BINARY_DIR) / "install_manifest.txt"));
    std::ofstream staged(listed);
    for (std::string line; std::getline(manifest, line);) {
        staged << stage.string() << line << '\n';
    }
    return testing::AssertionSuccess();
}

// An install from the sources puts its files under this prefix.
constexpr std::string_view kSourcesPrefix = "/usr/local/";

// quoted_paths: the paths the Markdown text writes as inline code that start with prefix.
std::vector<std::string> quoted_paths(const std::string& markdown, std::string_view prefix) {
    const std::string open = "`" + std::string(prefix);
    std::vector<std::string> paths;
    for (std::size_t at = markdown.find(open); at != std::string::npos;
         at = markdown.find(open, at + 1)) {
        const std::size_t close = markdown.find('`', at + 1);
        if (close != std::string::npos) {
            paths.push_back(markdown.substr(at + 1, close - at - 1));
        }
    }
    return paths;
}

// An install from the sources puts in the files the README names, each by its path, and the
// README names no path under the install's prefix that the install does not make: a file
// dropped from the install rules, or added to them, and not to the README, fails here (what the
// package puts in is held to the package itself in CI's package stage).
TEST(ReadmeTest, InstallFromTheSourcesPutsInWhatTheReadmeNames) {
    const std::vector<std::string> named =
        quoted_paths(contents(fs::path(ALEATORIO_SOURCE_DIR) / "README.md"), kSourcesPrefix);
    ASSERT_FALSE(named.empty()) << "the README names no path under " << kSourcesPrefix;
    TempDir stage;
    TempDir list;
    ASSERT_TRUE(staged_install(stage.path(), list.path() / "install_manifest.txt"));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(stage.path())) {
        const std::string path = "/" + entry.path().lexically_relative(stage.path()).string();
        EXPECT_TRUE(entry.is_directory() ||
                    std::find(named.begin(), named.end(), path) != named.end())
            << "the install from the sources puts in " << path
            << ", which the README does not name";
    }
    for (const std::string& path : named) {
        EXPECT_TRUE(fs::exists(stage.path() / fs::path(path).relative_path()))
            << "the README names " << path << ", which the install from the sources does not make";
    }
}

// The README's removal of an install from the sources, run on an install staged in a folder
// of its own, as it stands in the README but for sudo and the stage's folder in front of each
// path: it leaves the folders a fresh Debian 12 already has, and nothing else.
TEST(ReadmeTest, RemovalLeavesNothingOfAnInstallFromTheSources) {
    const std::optional<std::string> bash = e2e::on_path("bash");
    ASSERT_TRUE(bash) << "no bash on PATH";
    const std::string removal =
        fenced_block(contents(fs::path(ALEATORIO_SOURCE_DIR) / "README.md"), "install_manifest");
    ASSERT_FALSE(removal.empty()) << "the README gives no removal that reads the install's list";

    TempDir stage;
    const fs::path listed = stage.path() / "install_manifest.txt";
    ASSERT_TRUE(staged_install(stage.path(), listed));
    ASSERT_TRUE(fs::exists(stage.path() / "usr/local/bin/aleatorio"));
    std::string script = replace_all(removal, "sudo ", "");
    script = replace_all(script, "build/install_manifest.txt", listed.string());
    script = replace_all(script, " /usr/local/", " " + stage.path().string() + "/usr/local/");
    e2e::Child remove({*bash, "-euc", script}, stage.path().string(), e2e::Console::kPipes);
    remove.close_input();
    const std::optional<int> removed = remove.wait_exit(std::chrono::seconds(60));
    ASSERT_TRUE(removed && WIFEXITED(*removed) && WEXITSTATUS(*removed) == 0)
        << script << remove.output() << remove.errors();

    const std::vector<std::string> kFreshDebian = {"usr", "usr/local", "usr/local/bin",
                                                   "usr/local/share", "usr/local/share/man"};
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(stage.path())) {
        if (entry.path() != listed) {
            left.push_back(entry.path().lexically_relative(stage.path()).string());
        }
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, kFreshDebian) << "after the README's removal:\n" << script;
}

// The maintainers' guide names every file of src/ and tests/, so that a newcomer finds there
// what each holds and not by reading code: a file added without its line fails here. The unit
// tests may share one line, `*_test.cpp`, each named for the piece of src/ it holds.
TEST(GuideTest, NamesEveryFileOfItsFolders) {
    const fs::path top(ALEATORIO_SOURCE_DIR);
    const std::string guide = contents(top / "CONTRIBUTING.md");
    static constexpr std::string_view kUnitTest = "_test.cpp";
    for (const std::string folder : {"src", "tests"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(top / folder)) {
            const std::string name = entry.path().filename().string();
            // As `name`, or with its folder in front, a folder with or without its slash.
            const std::string paths[] = {name, (fs::path(folder) / name).generic_string()};
            const bool named =
                std::any_of(std::begin(paths), std::end(paths), [&](const std::string& path) {
                    return guide.find('`' + path + '`') != std::string::npos ||
                           guide.find('`' + path + "/`") != std::string::npos;
                });
            if (name == "CMakeLists.txt" || named) {
                continue;
            }
            const std::string piece = name.substr(0, name.size() - kUnitTest.size());
            const bool unit_test = name.size() > kUnitTest.size() &&
                                   name.compare(piece.size(), kUnitTest.size(), kUnitTest) == 0 &&
                                   (fs::exists(top / "src" / (piece + ".h")) ||
                                    fs::exists(top / "src" / (piece + ".cpp")));
            EXPECT_TRUE(unit_test && guide.find("`*_test.cpp`") != std::string::npos)
                << "CONTRIBUTING.md does not name " << folder << "/" << name;
        }
    }
}

// A list of Debian packages, sorted, so that two lists of the same packages compare equal.
using Packages = std::vector<std::string>;

// listed_packages: packaging/apt-packages read as its scripts read it: each line "WAY: PACKAGE..."
// but the comments, a PACKAGE=COMMAND standing for its PACKAGE.
std::map<std::string, Packages> listed_packages(const std::string& list) {
    std::map<std::string, Packages> ways;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (line.empty() || line[0] == '#' || colon == std::string::npos) {
            continue;
        }
        Packages& packages = ways[line.substr(0, colon)];
        std::istringstream words(line.substr(colon + 2));
        for (std::string word; words >> word;) {
            packages.push_back(word.substr(0, word.find('=')));
        }
        std::sort(packages.begin(), packages.end());
    }
    return ways;
}

// installed_packages: the packages of every "apt-get install" command in the Markdown text, as a
// reader copies it: up to the end of its line (a backslash carries it on to the next) or of its
// inline code, options left out.
std::vector<Packages> installed_packages(const std::string& markdown) {
    static constexpr std::string_view kInstall = "apt-get install";
    std::vector<Packages> commands;
    for (std::size_t at = markdown.find(kInstall); at != std::string::npos;
         at = markdown.find(kInstall, at + kInstall.size())) {
        std::string command;
        for (std::size_t i = at + kInstall.size(); i < markdown.size(); ++i) {
            if (markdown.compare(i, 2, "\\\n") == 0) {
                ++i;
                command += ' ';
            } else if (markdown[i] == '\n' || markdown[i] == '`' || markdown[i] == ')' ||
                       markdown[i] == ';' || markdown[i] == '&') {
                break;
            } else {
                command += markdown[i];
            }
        }
        Packages packages;
        std::istringstream words(command);
        for (std::string word; words >> word;) {
            if (word[0] != '-') {
                packages.push_back(word);
            }
        }
        std::sort(packages.begin(), packages.end());
        commands.push_back(packages);
    }
    return commands;
}

// The packages a document tells its reader to install are those the scripts install for the same
// way of building, so that a package added to a stage and not to the README fails here. The
// README gives at least one such command.
TEST(PackagesTest, DocumentsInstallThePackagesOfAWayTheListHas) {
    const std::map<std::string, Packages> ways =
        listed_packages(contents(fs::path(ALEATORIO_SOURCE_DIR) / "packaging/apt-packages"));
    ASSERT_TRUE(ways.count("test") == 1) << "packaging/apt-packages has no line 'test: ...'";
    struct Reader {
        const char* path;
        bool gives_one;
    };
    for (const Reader& reader : {Reader{"README.md", true}, Reader{"CONTRIBUTING.md", false}}) {
        const std::vector<Packages> commands =
            installed_packages(contents(fs::path(ALEATORIO_SOURCE_DIR) / reader.path));
        EXPECT_TRUE(!reader.gives_one || !commands.empty())
            << reader.path << " gives no apt-get install command";
        for (const Packages& packages : commands) {
            const bool listed = std::any_of(
                ways.begin(), ways.end(), [&](const auto& way) { return way.second == packages; });
            EXPECT_TRUE(listed) << reader.path << " installs " << testing::PrintToString(packages)
                                << ", the packages of no line of packaging/apt-packages";
        }
    }
}

}  // namespace
}  // namespace aleatorio
