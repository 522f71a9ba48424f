// UTF-8, the program's text, and UTF-16, a Windows console's: a code point at a time, each way.
#ifndef ALEATORIO_UTF_H
#define ALEATORIO_UTF_H

#include <cstddef>
#include <string>
#include <string_view>

namespace aleatorio {

// U+FFFD, shown in place of what is not valid text in its encoding.
inline constexpr char32_t kReplacement = 0xFFFD;

// UTF-16 writes a code point from U+10000 on as two units: a high surrogate, for its upper ten
// bits, then a low one, for its lower ten. Alone, either half stands for nothing.
bool is_high_surrogate(char32_t unit);
bool is_low_surrogate(char32_t unit);
char32_t joined_surrogates(char16_t high, char16_t low);

// append_utf8, append_utf16: append code point, a Unicode scalar value (up to U+10FFFF, and no
// surrogate), in that encoding.
void append_utf8(std::string& bytes, char32_t code_point);
void append_utf16(std::u16string& units, char32_t code_point);

// What the UTF-8 at the start of some bytes holds.
struct Utf8Sequence {
    std::size_t length;    // bytes taken: 1 for a byte that begins no well-formed sequence
    char32_t code_point;   // kReplacement for such a byte
    bool cut_off = false;  // the bytes end inside a sequence that is well formed so far
};

// next_utf8: the sequence at the start of bytes, which are not empty. Well formed means as
// the Unicode standard's table of UTF-8 byte sequences has it: no overlong form, no surrogate,
// nothing beyond U+10FFFF. A byte that begins no such sequence is taken alone, and the next
// sequence starts at the byte after it, whatever that byte is.
Utf8Sequence next_utf8(std::string_view bytes);

}  // namespace aleatorio

#endif  // ALEATORIO_UTF_H
