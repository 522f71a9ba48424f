// Stream buffers that turn a console's UTF-16 reads and writes, which are hooks, into the
// UTF-8 the rest of the program reads and writes. Portable, so that it is tested everywhere;
// only the hooks are Windows code.
#ifndef ALEATORIO_CONSOLE_TEXT_H
#define ALEATORIO_CONSOLE_TEXT_H

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace aleatorio {

// What one read of the console gave.
struct ConsoleRead {
    enum class Status {
        kData,     // units typed
        kEnd,      // the console has no more input
        kAborted,  // Ctrl-C cut the read short; the console's handler may end the program
    };
    Status status = Status::kEnd;
    std::u16string units;
};

// The console's input as the answer readers take it: UTF-8 bytes, with a Ctrl-Z ending the
// input where it stands, as the C runtime's text mode ends it. A surrogate pair split across
// two reads is joined; a lone surrogate becomes U+FFFD.
class ConsoleInput : public std::streambuf {
public:
    using Read = std::function<ConsoleRead()>;
    using Wait = std::function<void()>;

    // read gives the console's next read; wait_for_handler, called after a read Ctrl-C cut
    // short and before the next, waits a while for the Ctrl-C handler, which may end the
    // program there.
    ConsoleInput(Read read, Wait wait_for_handler);

protected:
    int_type underflow() override;

private:
    // decode: appends the UTF-8 of units to bytes_; false once a Ctrl-Z ended the input.
    bool decode(std::u16string_view units);
    // drop_lone_high: a high surrogate that no low half follows becomes U+FFFD.
    void drop_lone_high();

    Read read_;
    Wait wait_for_handler_;
    std::string bytes_;
    char16_t high_ = 0;  // a high surrogate waiting for its low half
    bool ended_ = false;
};

// The console's output as the program writes it: UTF-8, shown at once in UTF-16, each line
// feed a CR LF as the C runtime's text mode writes it, and a byte that begins no valid
// sequence as U+FFFD. A sequence cut off at the end of a write is held back for the next.
class ConsoleOutput : public std::streambuf {
public:
    // write shows units, never empty, on the console; false when the console did not take
    // them all.
    using Write = std::function<bool(std::u16string_view units)>;

    explicit ConsoleOutput(Write write);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    // show: writes text out, holding back a sequence cut off at its end.
    bool show(std::string_view text);

    Write write_;
    std::string held_;  // the start of a sequence cut off at the end of the last write
};

}  // namespace aleatorio

#endif  // ALEATORIO_CONSOLE_TEXT_H
