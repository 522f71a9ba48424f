#include "console_text.h"

#include <utility>

namespace aleatorio {
namespace {

constexpr char16_t kCtrlZ = 0x1A;
constexpr char32_t kReplacement = 0xFFFD;
// UTF-16 writes a code point from kSupplementary on as a high surrogate, for its upper ten
// bits, and a low one, for its lower ten.
constexpr char32_t kSupplementary = 0x10000;
constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kTenBits = 0x3FF;

bool is_high_surrogate(char32_t unit) { return unit >= kHighSurrogate && unit < kLowSurrogate; }
bool is_low_surrogate(char32_t unit) { return unit >= kLowSurrogate && unit <= kLastSurrogate; }

// append_utf8: appends code point, which is no surrogate, to bytes in UTF-8.
void append_utf8(std::string& bytes, char32_t code_point) {
    const auto byte = [&](char32_t bits) { bytes += static_cast<char>(bits); };
    if (code_point < 0x80) {
        byte(code_point);
    } else if (code_point < 0x800) {
        byte(0xC0 | (code_point >> 6));
        byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        byte(0xE0 | (code_point >> 12));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    } else {
        byte(0xF0 | (code_point >> 18));
        byte(0x80 | ((code_point >> 12) & 0x3F));
        byte(0x80 | ((code_point >> 6) & 0x3F));
        byte(0x80 | (code_point & 0x3F));
    }
}

// append_utf16: appends code point to units in UTF-16.
void append_utf16(std::u16string& units, char32_t code_point) {
    if (code_point < kSupplementary) {
        units += static_cast<char16_t>(code_point);
        return;
    }
    const char32_t offset = code_point - kSupplementary;
    units += static_cast<char16_t>(kHighSurrogate + (offset >> 10));
    units += static_cast<char16_t>(kLowSurrogate + (offset & kTenBits));
}

// Where one UTF-8 sequence ends, and what it holds.
struct Sequence {
    std::size_t length;    // bytes taken: 1 for a byte that begins no valid sequence
    char32_t code_point;   // kReplacement for such a byte
    bool cut_off = false;  // the text ends inside a sequence that could still be valid
};

// next_sequence: the sequence at the start of bytes, which is not empty. Overlong forms,
// surrogates and code points beyond U+10FFFF are not valid UTF-8.
Sequence next_sequence(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        return {1, lead};
    }
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1FU;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0FU;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07U;
        lowest = 0x10000;
    } else {
        return {1, kReplacement};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) {
            return {i, kReplacement, true};
        }
        if ((at(i) & 0xC0U) != 0x80) {
            return {1, kReplacement};
        }
        code_point = (code_point << 6) | (at(i) & 0x3FU);
        // Checked as soon as the first two bytes tell, so a cut-off sequence is a valid one.
        if (i == 1 && length > 2) {
            const char32_t shift = 6 * static_cast<char32_t>(length - 2);
            const char32_t top = code_point << shift;
            const char32_t top_ceiling = top | ((char32_t{1} << shift) - 1);
            if (top_ceiling < lowest || top > 0x10FFFF ||
                (top >= kHighSurrogate && top <= kLastSurrogate)) {
                return {1, kReplacement};
            }
        }
    }
    if (code_point < lowest) {
        return {1, kReplacement};
    }
    return {length, code_point};
}

}  // namespace

ConsoleInput::ConsoleInput(Read read, Wait wait_for_handler)
    : read_(std::move(read)), wait_for_handler_(std::move(wait_for_handler)) {}

ConsoleInput::int_type ConsoleInput::underflow() {
    while (gptr() == egptr()) {
        if (ended_) {
            return traits_type::eof();
        }
        ConsoleRead got = read_();
        bytes_.clear();
        switch (got.status) {
            case ConsoleRead::Status::kAborted:
                // Not the end of the input: a Ctrl-C that ends the program ends it in the wait,
                // and one the process ignores leaves the dialogue to go on.
                wait_for_handler_();
                break;
            case ConsoleRead::Status::kEnd:
                drop_lone_high();
                ended_ = true;
                break;
            case ConsoleRead::Status::kData:
                ended_ = !decode(got.units);
                break;
        }
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }
    return traits_type::to_int_type(*gptr());
}

bool ConsoleInput::decode(std::u16string_view units) {
    const std::size_t ctrl_z = units.find(kCtrlZ);
    for (const char16_t unit : units.substr(0, ctrl_z)) {
        if (high_ != 0) {
            const char16_t high = std::exchange(high_, char16_t{0});
            if (is_low_surrogate(unit)) {
                append_utf8(bytes_, kSupplementary + ((char32_t{high} - kHighSurrogate) << 10) +
                                        (char32_t{unit} - kLowSurrogate));
                continue;
            }
            append_utf8(bytes_, kReplacement);
        }
        if (is_high_surrogate(unit)) {
            high_ = unit;
        } else if (is_low_surrogate(unit)) {
            append_utf8(bytes_, kReplacement);
        } else {
            append_utf8(bytes_, unit);
        }
    }
    if (ctrl_z == std::u16string_view::npos) {
        return true;
    }
    drop_lone_high();
    return false;
}

void ConsoleInput::drop_lone_high() {
    if (high_ != 0) {
        append_utf8(bytes_, kReplacement);
        high_ = 0;
    }
}

std::u16string console_units(std::string_view utf8, std::size_t& rest) {
    std::u16string units;
    rest = 0;
    while (!utf8.empty()) {
        const Sequence sequence = next_sequence(utf8);
        if (sequence.cut_off) {
            rest = sequence.length;
            break;
        }
        if (sequence.code_point == U'\n') {
            units += u'\r';
        }
        append_utf16(units, sequence.code_point);
        utf8.remove_prefix(sequence.length);
    }
    return units;
}

}  // namespace aleatorio
