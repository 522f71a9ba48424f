#include <array>
#include <iostream>
#include <streambuf>
#include <string>
#include <windows.h>

#include "console.h"
#include "console_text.h"

namespace aleatorio {
namespace {

// How long an aborted read waits for the Ctrl-C handler, which the console starts on a thread
// of its own, to end the program: ample for a handler that ends it, short enough not to be
// felt by a process that ignores Ctrl-C and reads on.
constexpr DWORD kHandlerWaitMilliseconds = 200;

// A console's code-page interface turns each character its page lacks into a look-alike
// ("best fit"): typed, "sub／x" would reach the program as "sub/x", a file in another folder.
// Its UTF-16 interface hands over what was typed, and shows any character.

// read_console: one read of the console's input, up to the end of the line typed or as much
// of it as the buffer holds.
ConsoleRead read_console(HANDLE input) {
    std::array<wchar_t, 1024> buffer{};
    DWORD count = 0;
    SetLastError(ERROR_SUCCESS);
    const BOOL read =
        ReadConsoleW(input, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr);
    // Ctrl-C ends a read early with this error, whether the read reports failure or not.
    if (GetLastError() == ERROR_OPERATION_ABORTED && (read == 0 || count == 0)) {
        return {ConsoleRead::Status::kAborted, {}};
    }
    if (read == 0 || count == 0) {
        return {ConsoleRead::Status::kEnd, {}};
    }
    return {ConsoleRead::Status::kData, std::u16string(buffer.begin(), buffer.begin() + count)};
}

// The console's output: UTF-8 written out at once, as UTF-16, each line feed a CR LF as the
// C runtime's text mode writes it.
class ConsoleOutput : public std::streambuf {
public:
    explicit ConsoleOutput(HANDLE output) : output_(output) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return write(&byte, 1) ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        return write(text, static_cast<std::size_t>(count)) ? count : 0;
    }

private:
    // write: shows text, holding back a sequence cut off at its end for the next write.
    bool write(const char* text, std::size_t count) {
        pending_.append(text, count);
        std::size_t rest = 0;
        const std::u16string units = console_units(pending_, rest);
        pending_.erase(0, pending_.size() - rest);
        const std::wstring wide(units.begin(), units.end());
        for (std::size_t done = 0; done < wide.size();) {
            DWORD written = 0;
            const auto left = static_cast<DWORD>(wide.size() - done);
            if (WriteConsoleW(output_, wide.data() + done, left, &written, nullptr) == 0 ||
                written == 0) {
                return false;
            }
            done += written;
        }
        return true;
    }

    HANDLE output_;
    std::string pending_;
};

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void set_up_console() {
    // The buffers live as long as the streams do, to the very end of the program, when the
    // streams are flushed for the last time: they are never destroyed.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(input)) {
        std::cin.rdbuf(new ConsoleInput([input] { return read_console(input); },
                                        [] { Sleep(kHandlerWaitMilliseconds); }));
    }
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (is_console(output)) {
        std::cout.rdbuf(new ConsoleOutput(output));
    }
}

}  // namespace aleatorio
