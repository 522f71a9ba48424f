// Reading the answers typed at the prompts.
#ifndef ALEATORIO_ANSWER_H
#define ALEATORIO_ANSWER_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace aleatorio {

// What became of one answer. Only kRead stores a value.
enum class Answer {
    kRead,
    kInvalid,  // a number was asked for and something else came, or a larger one
    kTooLong,  // a word longer than any file name a system accepts
    kMissing,  // the input ended before the answer began
};

// No file system takes a path anywhere near this long; stopping there keeps a
// runaway input from growing the name until memory runs out.
inline constexpr std::size_t kMaxWordLength = std::size_t{1} << 20;

// read_first_word: reads the first answer of the input as a word: skips white space, then
// reads up to the next white space, which stays in the input. A UTF-8 byte order mark at the
// very start of the input, which an editor may write in front of a file of answers, is not
// part of the word; anywhere else U+FEFF is a character like any other.
Answer read_first_word(std::istream& in, std::string& word);

// read_number: skips white space, takes an optional '+', then decimal digits up to white space,
// which stays in the input, or the end of the input; any other character after the digits
// makes the answer no number. The value must fit in 32 bits.
Answer read_number(std::istream& in, std::uint32_t& value);

}  // namespace aleatorio

#endif  // ALEATORIO_ANSWER_H
