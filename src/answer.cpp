#include "answer.h"

#include <charconv>
#include <streambuf>
#include <string_view>
#include <system_error>
#include <utility>

#include "digits.h"

namespace aleatorio {
namespace {

using Traits = std::istream::traits_type;

// U+FEFF in UTF-8.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The white space of the C locale, whatever locale the stream carries.
bool is_space(Traits::int_type c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(Traits::int_type c) { return c >= '0' && c <= '9'; }

bool is_eof(Traits::int_type c) { return Traits::eq_int_type(c, Traits::eof()); }

// skip_space: passes over white space and returns the next character, still in the input.
Traits::int_type skip_space(std::streambuf& buf) {
    Traits::int_type c = buf.sgetc();
    while (!is_eof(c) && is_space(c)) {
        c = buf.snextc();
    }
    return c;
}

// flush_prompt_and_check: flushes the prompt out; false, the stream failed, when it can't be read.
bool flush_prompt_and_check(std::istream& in) {
    // The sentry flushes the tied output, so the prompt is on the console before we wait.
    const std::istream::sentry ok(in, true);
    return static_cast<bool>(ok);
}

// begin_answer: skips white space and returns the answer's first character, still in the
// input; eof, with the stream failed, when there is none.
Traits::int_type begin_answer(std::istream& in) {
    const Traits::int_type c = skip_space(*in.rdbuf());
    if (is_eof(c)) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
    }
    return c;
}

// read_rest_of_word: reads on from c, still in the input, the word whose first bytes are in
// read (maybe none), up to the next white space or the end of the input.
Answer read_rest_of_word(std::istream& in, std::string read, Traits::int_type c,
                         std::string& word) {
    std::streambuf& buf = *in.rdbuf();
    while (!is_eof(c) && !is_space(c)) {
        if (read.size() == kMaxWordLength) {
            in.setstate(std::ios::failbit);
            return Answer::kTooLong;
        }
        read.push_back(Traits::to_char_type(c));
        c = buf.snextc();
    }
    if (is_eof(c)) {
        in.setstate(std::ios::eofbit);
    }
    word = std::move(read);
    return Answer::kRead;
}

}  // namespace

Answer read_first_word(std::istream& in, std::string& word) {
    if (!flush_prompt_and_check(in)) {
        return Answer::kMissing;
    }
    // Taken a byte at a time, as the input can give back no more than one: the bytes of a mark
    // cut short are no white space, so they begin the word, and stay in it.
    std::streambuf& buf = *in.rdbuf();
    std::string taken;
    Traits::int_type c = buf.sgetc();
    while (taken.size() < kByteOrderMark.size() && !is_eof(c) &&
           Traits::to_char_type(c) == kByteOrderMark[taken.size()]) {
        taken.push_back(Traits::to_char_type(c));
        c = buf.snextc();
    }
    if (taken.size() == kByteOrderMark.size()) {
        taken.clear();
    }
    if (taken.empty()) {
        c = begin_answer(in);
        if (is_eof(c)) {
            return Answer::kMissing;
        }
    }
    return read_rest_of_word(in, std::move(taken), c, word);
}

Answer read_number(std::istream& in, std::uint32_t& value) {
    if (!flush_prompt_and_check(in)) {
        return Answer::kMissing;
    }
    Traits::int_type c = begin_answer(in);
    if (is_eof(c)) {
        return Answer::kMissing;
    }
    // A sign was typed, so the answer is there: whatever follows it, digits or not, or
    // the end of the input, decides only whether it is a number.
    if (c == '+') {
        c = in.rdbuf()->snextc();
    }
    if (!is_digit(c)) {
        in.setstate(is_eof(c) ? std::ios::eofbit | std::ios::failbit : std::ios::failbit);
        return Answer::kInvalid;
    }
    std::streambuf& buf = *in.rdbuf();
    // Leading zeros carry no value: dropping them keeps the buffer small however many come.
    while (c == '0') {
        c = buf.snextc();
    }
    char digits[kMaxNumberDigits];
    std::size_t count = 0;
    for (; is_digit(c); c = buf.snextc()) {
        if (count == kMaxNumberDigits) {
            in.setstate(std::ios::failbit);
            return Answer::kInvalid;
        }
        digits[count++] = Traits::to_char_type(c);
    }
    // The digits must end the answer: "1O" typed for 10, or "7.5", is a typo, not the number
    // its first digits make. The white space that ends it is left for the next read.
    if (is_eof(c)) {
        in.setstate(std::ios::eofbit);
    } else if (!is_space(c)) {
        in.setstate(std::ios::failbit);
        return Answer::kInvalid;
    }
    std::uint32_t parsed = 0;
    if (count > 0 && std::from_chars(digits, digits + count, parsed).ec != std::errc{}) {
        in.setstate(std::ios::failbit);
        return Answer::kInvalid;
    }
    value = parsed;
    return Answer::kRead;
}

}  // namespace aleatorio
