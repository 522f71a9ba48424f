/*
 * Carries state between calls, since a character may arrive in pieces: input keeps a high
 * surrogate in high_, output the start of a UTF-8 sequence in held_. Reads go from the hook
 * through underflow and decode into bytes_, which the stream then consumes. Writes from overflow
 * and xsputn meet in show, which converts what is complete and hands it to the write hook.
 */
#include "console_text.h"

#include <utility>

#include "utf.h"

namespace aleatorio {
namespace {

constexpr char16_t kCtrlZ = 0x1A;

}  // namespace

ConsoleInput::ConsoleInput(Read read, Wait wait_for_handler)
    : read_(std::move(read)), wait_for_handler_(std::move(wait_for_handler)) {}

ConsoleInput::int_type ConsoleInput::underflow() {
    // Loops because a read can leave no bytes: an aborted one, or a high surrogate alone.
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
                // Text before a Ctrl-Z is still served; ended_ only stops the next refill.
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
                append_utf8(bytes_, joined_surrogates(high, unit));
                continue;
            }
            // The current unit is not lost: D83D then 0041 gives U+FFFD and goes on to append A.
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

ConsoleOutput::ConsoleOutput(Write write) : write_(std::move(write)) {}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c) {
    // An eof carries no character to show.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return show({&byte, 1}) ? c : traits_type::eof();
}

std::streamsize ConsoleOutput::xsputn(const char* text, std::streamsize count) {
    return show({text, static_cast<std::size_t>(count)}) ? count : 0;
}

bool ConsoleOutput::show(std::string_view text) {
    held_.append(text);
    std::string_view utf8 = held_;
    std::u16string units;
    while (!utf8.empty()) {
        const Utf8Sequence sequence = next_utf8(utf8);
        if (sequence.cut_off) {
            break;
        }
        if (sequence.code_point == U'\n') {
            units += u'\r';
        }
        append_utf16(units, sequence.code_point);
        utf8.remove_prefix(sequence.length);
    }
    // Erased before the write, so a failed write is not repeated: "a" plus byte C3 leaves only C3
    // held.
    held_.erase(0, held_.size() - utf8.size());
    // With only a partial sequence so far, the hook is not called and the write succeeds.
    return units.empty() || write_(units);
}

}  // namespace aleatorio
