#include <array>
#include <iostream>
#include <string>
#include <string_view>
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

// write_console: shows units, going on after a short write; false when the console takes none.
bool write_console(HANDLE output, std::u16string_view units) {
    const std::wstring wide(units.begin(), units.end());
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const auto left = static_cast<DWORD>(wide.size() - done);
        if (WriteConsoleW(output, wide.data() + done, left, &written, nullptr) == 0 ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void set_up_console() {
    // The buffers live as long as the streams do, to the very end of the program, when the
    // streams are flushed for the last time: they are never destroyed.
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (is_console(input)) {
        std::cin.rdbuf(new ConsoleInput([input] { return read_console(input); },
                                        [] { Sleep(kHandlerWaitMilliseconds); }));
    }
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (is_console(output)) {
        std::cout.rdbuf(new ConsoleOutput(
            [output](std::u16string_view units) { return write_console(output, units); }));
    }
}

}  // namespace aleatorio
