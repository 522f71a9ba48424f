// console_text_fuzz: holds the console's text pieces to plain models, over any bytes.
//
// The round trip: the input, taken as UTF-16 units (two bytes each, the low one first), is
// typed at ConsoleInput as a console's reads, and the UTF-8 the readers get is written back
// through ConsoleOutput. The console must then show what was typed, up to the first Ctrl-Z,
// with each lone surrogate as U+FFFD and each line feed as CR LF. U+FEFF is text at this level,
// at the start as anywhere: passing over a byte order mark is the first answer's read. The
// reads come whole, a unit at a time, and three at a time with a read Ctrl-C cut short between
// each two; the UTF-8 is written whole, a byte at a time and two at a time.
//
// The output alone: the input, taken as bytes of any kind, is written through ConsoleOutput in
// the same pieces, and the console must show what a plain decoder makes of it.
//
// Any difference aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console_text.h"

namespace {

using aleatorio::ConsoleInput;
using aleatorio::ConsoleOutput;
using aleatorio::ConsoleRead;

// ---- The models: code point arithmetic, sharing nothing with the code under test.

constexpr char16_t kModelCtrlZ = 0x1A;
constexpr char32_t kModelReplacement = 0xFFFD;
// What decoded says of bytes that are no UTF-8: a value outside Unicode, since U+FFFD is itself
// text that a well-formed EF BF BD decodes to.
constexpr char32_t kNotUtf8 = 0x110000;

bool model_high(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool model_low(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// shown: appends code point as the console shows it, a line feed as CR LF.
void shown(std::u16string& units, char32_t code_point) {
    if (code_point == U'\n') {
        units += u'\r';
    }
    if (code_point < 0x10000) {
        units += static_cast<char16_t>(code_point);
    } else {
        units += static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    }
}

// model_round_trip: what the console shows of the typed units.
std::u16string model_round_trip(const std::u16string& typed) {
    const std::u16string kept = typed.substr(0, typed.find(kModelCtrlZ));
    std::u16string units;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const char32_t u = kept[i];
        if (model_high(u) && i + 1 < kept.size() && model_low(kept[i + 1])) {
            shown(units, 0x10000 + ((u - 0xD800) << 10) + (kept[i + 1] - 0xDC00U));
            ++i;
        } else if (model_high(u) || model_low(u)) {
            shown(units, kModelReplacement);
        } else {
            shown(units, u);
        }
    }
    return units;
}

// decoded: the code point of the whole sequence at the start of bytes, of length bytes, or
// kNotUtf8 when it is not valid UTF-8 (a byte that is no continuation, an overlong form, a
// surrogate, beyond U+10FFFF).
char32_t decoded(std::string_view bytes, std::size_t length) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    char32_t value = lead & (0x7FU >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[k]);
        if ((byte & 0xC0U) != 0x80) {
            return kNotUtf8;
        }
        value = (value << 6) | (byte & 0x3FU);
    }
    const char32_t lowest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kNotUtf8;
    }
    return value;
}

// completable: whether some bytes after the start of a sequence of length, cut off, make it
// valid. Past its second byte only the first two bytes decide; both ends of the continuation
// range are tried for the rest.
bool completable(std::string_view start, std::size_t length) {
    std::vector<std::string> tries;
    if (start.size() == 1) {
        for (int second = 0x80; second <= 0xBF; ++second) {
            tries.push_back(std::string(start) + static_cast<char>(second));
        }
    } else {
        tries.emplace_back(start);
    }
    for (std::string& t : tries) {
        for (const char fill : {'\x80', '\xBF'}) {
            std::string whole = t;
            whole.resize(length, fill);
            if (decoded(whole, length) != kNotUtf8) {
                return true;
            }
        }
    }
    return false;
}

// model_output: the console's view of bytes written as UTF-8: each valid sequence its code
// point, any other byte U+FFFD; a sequence cut off at the end that could still be completed is
// held back, and not shown.
std::u16string model_output(std::string_view bytes) {
    std::u16string units;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC0 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF8 ? 4
                                                 : 0;
        if (length == 1) {
            shown(units, lead);
            ++i;
            continue;
        }
        if (length == 0) {
            shown(units, kModelReplacement);
            ++i;
            continue;
        }
        const std::string_view rest = bytes.substr(i);
        if (rest.size() < length) {
            bool continues = true;
            for (std::size_t k = 1; k < rest.size(); ++k) {
                continues = continues && (static_cast<unsigned char>(rest[k]) & 0xC0U) == 0x80;
            }
            if (continues && completable(rest, length)) {
                break;
            }
            shown(units, kModelReplacement);
            ++i;
            continue;
        }
        const char32_t code_point = decoded(rest, length);
        if (code_point == kNotUtf8) {
            shown(units, kModelReplacement);
            ++i;
        } else {
            shown(units, code_point);
            i += length;
        }
    }
    return units;
}

// ---- Reporting a difference.

[[noreturn]] void differ(const char* what, const char* how, const std::u16string& got,
                         const std::u16string& expected) {
    std::fprintf(stderr, "difference from the model: %s, %s: %zu units, expected %zu\n", what, how,
                 got.size(), expected.size());
    for (std::size_t i = 0; i < got.size() || i < expected.size(); ++i) {
        const auto unit = [](const std::u16string& s, std::size_t at) {
            return at < s.size() ? static_cast<unsigned>(s[at]) : 0x10000U;
        };
        if (unit(got, i) != unit(expected, i)) {
            std::fprintf(stderr, "first difference at unit %zu: %04X, expected %04X\n", i,
                         unit(got, i), unit(expected, i));
            break;
        }
    }
    std::abort();
}

// ---- The console: canned reads in, units out.

// shown_on_console: what the console shows of bytes written through ConsoleOutput in pieces of
// piece bytes (0: in one write).
std::u16string shown_on_console(const std::string& bytes, std::size_t piece) {
    std::u16string screen;
    ConsoleOutput output([&](std::u16string_view units) {
        screen.append(units);
        return true;
    });
    std::ostream out(&output);
    const std::size_t step = piece == 0 ? bytes.size() : piece;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        out.write(bytes.data() + at,
                  static_cast<std::streamsize>(std::min(step, bytes.size() - at)));
    }
    out.flush();
    return screen;
}

// typed_at_console: the UTF-8 ConsoleInput gives for units typed as reads of piece units
// (0: one read), with a read Ctrl-C cut short between each two when aborts is set.
std::string typed_at_console(const std::u16string& typed, std::size_t piece, bool aborts) {
    std::vector<ConsoleRead> reads;
    const std::size_t step = piece == 0 ? typed.size() : piece;
    for (std::size_t at = 0; at < typed.size(); at += step) {
        if (aborts && at > 0) {
            reads.push_back({ConsoleRead::Status::kAborted, {}});
        }
        reads.push_back({ConsoleRead::Status::kData, typed.substr(at, step)});
    }
    std::size_t next = 0;
    ConsoleInput input(
        [&] {
            return next < reads.size() ? reads[next++] : ConsoleRead{ConsoleRead::Status::kEnd, {}};
        },
        [] {});
    return {std::istreambuf_iterator<char>(&input), std::istreambuf_iterator<char>()};
}

struct Pieces {
    const char* name;
    std::size_t read_units;
    bool aborts;
    std::size_t write_bytes;
};

constexpr Pieces kPieces[] = {
    {"whole", 0, false, 0},
    {"a unit a read, a byte a write", 1, false, 1},
    {"three units a read between aborted reads, two bytes a write", 3, true, 2},
};

void check_all(const std::string& bytes) {
    std::u16string typed;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        typed += static_cast<char16_t>(
            static_cast<unsigned char>(bytes[i]) |
            (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8));
    }
    const std::u16string round_trip = model_round_trip(typed);
    const std::u16string output = model_output(bytes);
    for (const Pieces& p : kPieces) {
        const std::u16string got =
            shown_on_console(typed_at_console(typed, p.read_units, p.aborts), p.write_bytes);
        if (got != round_trip) {
            differ("round trip", p.name, got, round_trip);
        }
        const std::u16string got_output = shown_on_console(bytes, p.write_bytes);
        if (got_output != output) {
            differ("output", p.name, got_output, output);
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
