// answer_fuzz: holds read_first_word and read_number to a plain model of the answer rules,
// over any bytes. Each input is read as the program reads it (a first word, then three
// numbers, from one stream) through the standard string buffer and through buffers that hand the
// bytes out whole, one at a time and three at a time; and once more with a single number read and a
// single word read. Any difference from the model, in the answer, the value stored, a value left
// alone or what stays in the input, aborts.
//
// The word length limit is in the model, but a megabyte input is out of the fuzzer's reach at
// its usual lengths (and a megabyte read costs as much as a thousand ordinary inputs), so the
// unit tests keep that limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>

#include "answer.h"

namespace {

using aleatorio::Answer;

// ---- The model: index arithmetic over the bytes, sharing nothing with the code under test.

bool model_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool model_digit(unsigned char c) { return c >= '0' && c <= '9'; }

unsigned char byte_at(const std::string& bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// What one read should do from `start`: the answer, and on kRead the value or the word's
// bounds and where the input continues.
struct Expected {
    Answer answer = Answer::kMissing;
    std::uint32_t value = 0;
    std::size_t word_begin = 0;
    std::size_t end = 0;
};

std::size_t skip_model_space(const std::string& bytes, std::size_t i) {
    while (i < bytes.size() && model_space(byte_at(bytes, i))) {
        ++i;
    }
    return i;
}

Expected model_number(const std::string& bytes, std::size_t start) {
    constexpr std::uint64_t kLargest = 4294967295U;
    Expected e;
    std::size_t i = skip_model_space(bytes, start);
    if (i == bytes.size()) {
        e.answer = Answer::kMissing;
        return e;
    }
    if (bytes[i] == '+') {
        ++i;
    }
    if (i == bytes.size() || !model_digit(byte_at(bytes, i))) {
        e.answer = Answer::kInvalid;
        return e;
    }
    std::uint64_t v = 0;
    for (; i < bytes.size() && model_digit(byte_at(bytes, i)); ++i) {
        v = v * 10 + (byte_at(bytes, i) - '0');
        if (v > kLargest) {
            e.answer = Answer::kInvalid;
            return e;
        }
    }
    // The digits end the answer, at white space (left in the input) or the end of the input.
    if (i < bytes.size() && !model_space(byte_at(bytes, i))) {
        e.answer = Answer::kInvalid;
        return e;
    }
    e.answer = Answer::kRead;
    e.value = static_cast<std::uint32_t>(v);
    e.end = i;
    return e;
}

Expected model_word(const std::string& bytes, std::size_t start) {
    Expected e;
    const std::size_t begin = skip_model_space(bytes, start);
    if (begin == bytes.size()) {
        e.answer = Answer::kMissing;
        return e;
    }
    std::size_t i = begin;
    while (i < bytes.size() && !model_space(byte_at(bytes, i))) {
        ++i;
    }
    if (i - begin > aleatorio::kMaxWordLength) {
        e.answer = Answer::kTooLong;
        return e;
    }
    e.answer = Answer::kRead;
    e.word_begin = begin;
    e.end = i;
    return e;
}

// The first answer of the input: a UTF-8 byte order mark in its first three bytes is passed
// over, once; anywhere else, and cut short, its bytes are the word's.
Expected model_first_word(const std::string& bytes) {
    const bool mark = bytes.size() >= 3 && byte_at(bytes, 0) == 0xEF && byte_at(bytes, 1) == 0xBB &&
                      byte_at(bytes, 2) == 0xBF;
    return model_word(bytes, mark ? 3 : 0);
}

// ---- Reporting a difference.

const char* name_of(Answer a) {
    switch (a) {
        case Answer::kRead:
            return "kRead";
        case Answer::kInvalid:
            return "kInvalid";
        case Answer::kTooLong:
            return "kTooLong";
        case Answer::kMissing:
            return "kMissing";
    }
    return "?";
}

// differ: says what differed, on which stream and from where, then aborts for the fuzzer.
[[noreturn]] void differ(const char* stream, const char* read, std::size_t start,
                         const std::string& what) {
    std::fprintf(stderr, "difference from the model: %s, %s from byte %zu: %s\n", stream, read,
                 start, what.c_str());
    std::abort();
}

void check(bool ok, const char* stream, const char* read, std::size_t start,
           const std::string& what) {
    if (!ok) {
        differ(stream, read, start, what);
    }
}

// ---- Stream buffers that can tell how far the reads have gone without reading on.

// Hands the bytes out `chunk` at a time, as a pipe or a terminal would.
class ChunkBuf : public std::streambuf {
public:
    ChunkBuf(std::string& bytes, std::size_t chunk)
        : begin_(bytes.data()), end_(bytes.data() + bytes.size()), chunk_(chunk) {
        setg(begin_, begin_, begin_);
    }
    std::size_t position() const { return static_cast<std::size_t>(gptr() - eback()); }

protected:
    int_type underflow() override {
        if (gptr() == end_) {
            return traits_type::eof();
        }
        const auto left = static_cast<std::size_t>(end_ - gptr());
        setg(begin_, gptr(), gptr() + std::min(chunk_, left));
        return traits_type::to_int_type(*gptr());
    }

private:
    char* begin_;
    char* end_;
    std::size_t chunk_;
};

// The standard string buffer, as the unit tests use it.
class StringBuf : public std::stringbuf {
public:
    explicit StringBuf(const std::string& bytes) : std::stringbuf(bytes, std::ios::in) {}
    std::size_t position() const { return static_cast<std::size_t>(gptr() - eback()); }
};

// Stored by no read that fails. Any number is also an answer a read may rightly store, so the
// number read alone starts from another than the dialogue's: a refused read that stores the
// one, the other sees.
constexpr std::uint32_t kUntouchedValue = 2718281828U;
constexpr std::uint32_t kOtherUntouchedValue = 3141592653U;
const char kUntouchedWord[] = "untouched";

// check_read: holds one read's outcome, already made, to the model's.
template <typename Buf>
void check_read(const char* stream, const char* read, std::size_t start, const Expected& e,
                Answer got, const std::istream& in, const Buf& buf) {
    check(got == e.answer, stream, read, start,
          std::string("answered ") + name_of(got) + ", expected " + name_of(e.answer));
    if (got == Answer::kRead) {
        check(!in.fail(), stream, read, start, "stream failed after a read");
        check(buf.position() == e.end, stream, read, start,
              "input continues at byte " + std::to_string(buf.position()) + ", expected " +
                  std::to_string(e.end));
    } else {
        check(in.fail(), stream, read, start, "stream not failed after a refused answer");
    }
}

// check_number, check_word: one read from byte `at` of the input, held to the model; true when
// it succeeds, with `at` moved to where the input continues.
template <typename Buf>
bool check_number(const char* stream, const std::string& bytes, std::size_t& at, std::istream& in,
                  const Buf& buf, std::uint32_t untouched = kUntouchedValue) {
    const std::size_t start = at;
    const Expected e = model_number(bytes, start);
    std::uint32_t value = untouched;
    const Answer got = aleatorio::read_number(in, value);
    check_read(stream, "number", start, e, got, in, buf);
    const std::uint32_t want = got == Answer::kRead ? e.value : untouched;
    check(value == want, stream, "number", start,
          "value " + std::to_string(value) + ", expected " + std::to_string(want));
    at = e.end;
    return got == Answer::kRead;
}

// The word is the input's first answer, as the program reads its name: at is 0.
template <typename Buf>
bool check_word(const char* stream, const std::string& bytes, std::size_t& at, std::istream& in,
                const Buf& buf) {
    const std::size_t start = at;
    const Expected e = model_first_word(bytes);
    std::string word = kUntouchedWord;
    const Answer got = aleatorio::read_first_word(in, word);
    check_read(stream, "word", start, e, got, in, buf);
    if (got == Answer::kRead) {
        check(word.size() == e.end - e.word_begin &&
                  bytes.compare(e.word_begin, word.size(), word) == 0,
              stream, "word", start,
              "word of " + std::to_string(word.size()) + " bytes differs from bytes " +
                  std::to_string(e.word_begin) + " to " + std::to_string(e.end));
    } else {
        check(word == kUntouchedWord, stream, "word", start, "word changed by a refused answer");
    }
    at = e.end;
    return got == Answer::kRead;
}

// check_rest: what is left in the input after the last read that succeeded.
void check_rest(const char* stream, const std::string& bytes, std::size_t from,
                std::streambuf& buf) {
    const std::string rest{std::istreambuf_iterator<char>(&buf), std::istreambuf_iterator<char>()};
    check(bytes.compare(from, std::string::npos, rest) == 0, stream, "rest", from,
          "the " + std::to_string(rest.size()) + " bytes left are not the input's last " +
              std::to_string(bytes.size() - from));
}

// check_dialogue: the program's four answers from one stream, up to the first refused one.
template <typename Buf>
void check_dialogue(const char* stream, const std::string& bytes, Buf& buf) {
    std::istream in(&buf);
    std::size_t at = 0;
    bool ok = check_word(stream, bytes, at, in, buf);
    for (int i = 0; ok && i < 3; ++i) {
        ok = check_number(stream, bytes, at, in, buf);
    }
    if (ok) {
        check_rest(stream, bytes, at, buf);
    }
}

void check_all(const std::string& bytes) {
    {
        StringBuf buf(bytes);
        check_dialogue("stringbuf", bytes, buf);
    }
    {
        std::string copy = bytes;
        ChunkBuf buf(copy, copy.size() + 1);
        check_dialogue("whole", copy, buf);
    }
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}}) {
        std::string copy = bytes;
        ChunkBuf buf(copy, chunk);
        check_dialogue(chunk == 1 ? "one byte at a time" : "three bytes at a time", copy, buf);
    }
    // A number alone, from the start of the input, as later answers are read; and the word
    // alone, with what it leaves in the input, which the dialogue reads on from.
    {
        StringBuf buf(bytes);
        std::istream in(&buf);
        std::size_t at = 0;
        if (check_number("stringbuf", bytes, at, in, buf, kOtherUntouchedValue)) {
            check_rest("stringbuf", bytes, at, buf);
        }
    }
    {
        StringBuf buf(bytes);
        std::istream in(&buf);
        std::size_t at = 0;
        if (check_word("stringbuf", bytes, at, in, buf)) {
            check_rest("stringbuf", bytes, at, buf);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check_all(bytes);
    return 0;
}
