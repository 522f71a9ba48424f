#include "utf.h"

#include <algorithm>
#include <array>

namespace aleatorio {
namespace {

constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
// The first code point beyond the Basic Multilingual Plane: from it on, UTF-16 takes two units
// and UTF-8 four bytes.
constexpr char32_t kSupplementary = 0x10000;
constexpr unsigned kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = 0x3FF;

// UTF-8 takes one byte below kOneByteEnd, two below kTwoBytesEnd, three below kSupplementary.
constexpr char32_t kOneByteEnd = 0x80;
constexpr char32_t kTwoBytesEnd = 0x800;
// A continuation byte is 10 and six bits of the code point; a lead byte of a sequence of n
// bytes is n ones, a zero, and the code point's highest bits.
constexpr unsigned kContinuationBits = 6;
constexpr char32_t kContinuationMask = 0x3F;
constexpr char32_t kContinuationTag = 0x80;
constexpr char32_t kTwoByteLead = 0xC0;
constexpr char32_t kThreeByteLead = 0xE0;
constexpr char32_t kFourByteLead = 0xF0;
constexpr unsigned char kLeadBits = 0x7F;  // shifted right by the length: a lead's own bits
constexpr unsigned char kContinuationLow = 0x80;
constexpr unsigned char kContinuationHigh = 0xBF;

// One row of the Unicode standard's table of well-formed UTF-8 byte sequences: the lead bytes
// it covers, its length, and the range of its second byte. Every later byte is a continuation
// byte, kContinuationLow to kContinuationHigh. The narrow second ranges leave out the overlong
// forms (E0, F0), the surrogates (ED) and what lies beyond U+10FFFF (F4).
struct WellFormed {
    unsigned char first_lead;
    unsigned char last_lead;
    std::size_t length;
    unsigned char second_low;
    unsigned char second_high;
};

constexpr std::array<WellFormed, 8> kWellFormed = {{
    {0xC2, 0xDF, 2, 0x80, 0xBF},  // U+0080 to U+07FF
    {0xE0, 0xE0, 3, 0xA0, 0xBF},  // U+0800 to U+0FFF
    {0xE1, 0xEC, 3, 0x80, 0xBF},  // U+1000 to U+CFFF
    {0xED, 0xED, 3, 0x80, 0x9F},  // U+D000 to U+D7FF
    {0xEE, 0xEF, 3, 0x80, 0xBF},  // U+E000 to U+FFFF
    {0xF0, 0xF0, 4, 0x90, 0xBF},  // U+10000 to U+3FFFF
    {0xF1, 0xF3, 4, 0x80, 0xBF},  // U+40000 to U+FFFFF
    {0xF4, 0xF4, 4, 0x80, 0x8F},  // U+100000 to U+10FFFF
}};

}  // namespace

bool is_high_surrogate(char32_t unit) { return unit >= kHighSurrogate && unit < kLowSurrogate; }

bool is_low_surrogate(char32_t unit) { return unit >= kLowSurrogate && unit <= kLastSurrogate; }

char32_t joined_surrogates(char16_t high, char16_t low) {
    return kSupplementary + ((char32_t{high} - kHighSurrogate) << kSurrogateBits) +
           (char32_t{low} - kLowSurrogate);
}

void append_utf8(std::string& bytes, char32_t code_point) {
    const auto byte = [&](char32_t bits) { bytes += static_cast<char>(bits); };
    const auto continuation = [&](unsigned shift) {
        byte(kContinuationTag | ((code_point >> shift) & kContinuationMask));
    };
    if (code_point < kOneByteEnd) {
        byte(code_point);
    } else if (code_point < kTwoBytesEnd) {
        byte(kTwoByteLead | (code_point >> kContinuationBits));
        continuation(0);
    } else if (code_point < kSupplementary) {
        byte(kThreeByteLead | (code_point >> (2 * kContinuationBits)));
        continuation(kContinuationBits);
        continuation(0);
    } else {
        byte(kFourByteLead | (code_point >> (3 * kContinuationBits)));
        continuation(2 * kContinuationBits);
        continuation(kContinuationBits);
        continuation(0);
    }
}

void append_utf16(std::u16string& units, char32_t code_point) {
    if (code_point < kSupplementary) {
        units += static_cast<char16_t>(code_point);
        return;
    }
    const char32_t offset = code_point - kSupplementary;
    units += static_cast<char16_t>(kHighSurrogate + (offset >> kSurrogateBits));
    units += static_cast<char16_t>(kLowSurrogate + (offset & kSurrogateMask));
}

Utf8Sequence next_utf8(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < kOneByteEnd) {
        return {1, lead};
    }
    const WellFormed* const form = std::find_if(
        kWellFormed.begin(), kWellFormed.end(),
        [&](const WellFormed& row) { return lead >= row.first_lead && lead <= row.last_lead; });
    if (form == kWellFormed.end()) {
        return {1, kReplacement};
    }
    char32_t code_point = lead & (kLeadBits >> form->length);
    for (std::size_t i = 1; i < form->length; ++i) {
        if (i == bytes.size()) {
            return {i, kReplacement, true};
        }
        const unsigned char low = i == 1 ? form->second_low : kContinuationLow;
        const unsigned char high = i == 1 ? form->second_high : kContinuationHigh;
        if (at(i) < low || at(i) > high) {
            return {1, kReplacement};
        }
        code_point = (code_point << kContinuationBits) | (at(i) & kContinuationMask);
    }
    return {form->length, code_point};
}

}  // namespace aleatorio
