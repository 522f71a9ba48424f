#include "file_name.h"

#include <algorithm>
#include <array>
#include <utility>

#ifdef _WIN32
#include <climits>
#include <windows.h>
#endif

namespace aleatorio {
namespace {

bool equal_ignoring_case(std::wstring_view a, std::wstring_view b) {
    const auto upper = [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](wchar_t x, wchar_t y) { return upper(x) == upper(y); });
}

bool is_port_number(wchar_t c) {
    return (c >= L'0' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
}

}  // namespace

bool is_device_name(std::wstring_view name) {
    // A drive before the name leaves it a device: "c:nul" is one.
    if (name.size() >= 2 && name[1] == L':') {
        name.remove_prefix(2);
    }
    const std::size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring_view::npos) {
        name.remove_prefix(slash + 1);
    }
    // A colon ends the device's part as a dot does: "nul:" names the device too.
    name = name.substr(0, name.find_first_of(L".:"));
    name = name.substr(0, name.find_last_not_of(L' ') + 1);

    constexpr std::array<std::wstring_view, 6> kDevices = {L"CON", L"PRN",    L"AUX",
                                                           L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::any_of(kDevices.begin(), kDevices.end(),
                    [&](std::wstring_view device) { return equal_ignoring_case(name, device); })) {
        return true;
    }
    return name.size() == 4 && is_port_number(name[3]) &&
           (equal_ignoring_case(name.substr(0, 3), L"COM") ||
            equal_ignoring_case(name.substr(0, 3), L"LPT"));
}

#ifdef _WIN32

namespace {

// widen: the bytes, which are not empty, as UTF-16 from the code page; nothing when they hold
// a byte or a sequence the code page does not define.
std::optional<std::wstring> widen(const std::string& bytes, UINT code_page) {
    if (bytes.size() > INT_MAX) {
        return std::nullopt;
    }
    const int size = static_cast<int>(bytes.size());
    // A few code pages (ISO-2022 and the like) take no flags and cannot tell what is undefined.
    DWORD flags = MB_ERR_INVALID_CHARS;
    int length = MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
    if (length == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        length = MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
    }
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(code_page, flags, bytes.data(), size, wide.data(), length) != length) {
        return std::nullopt;
    }
    return wide;
}

// typed_wide: the typed bytes as UTF-16. A console hands the program its keys in the console's
// input code page; a pipe hands over whatever the sender wrote, which today is UTF-8 from
// editors, scripts and Linux, and the ANSI code page from older Windows tools.
std::optional<std::wstring> typed_wide(const std::string& bytes) {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0) {
        return widen(bytes, GetConsoleCP());
    }
    if (std::optional<std::wstring> utf8 = widen(bytes, CP_UTF8)) {
        return utf8;
    }
    return widen(bytes, CP_ACP);
}

}  // namespace

#endif

std::optional<std::filesystem::path> system_path(const std::string& nombre) {
    // The system reads a name up to its first NUL byte: such a name would open a shorter one,
    // without the suffix.
    if (nombre.find('\0') != std::string::npos) {
        return std::nullopt;
    }
#ifdef _WIN32
    // Windows reads a narrow name in the ANSI code page, which is not the console's: opened as
    // typed, "año" from a Spanish console (code page 850, where ñ is 0xA4) would make "a¤o".
    // The name goes through the wide interface instead, read in the page it was typed in.
    std::optional<std::wstring> wide = typed_wide(nombre);
    if (!wide || is_device_name(*wide)) {
        return std::nullopt;
    }
    return std::filesystem::path(std::move(*wide));
#else
    // A name is bytes here, valid UTF-8 or not, and no name is a device's.
    return std::filesystem::path(nombre);
#endif
}

FileName file_name(const std::string& word) {
    std::string shown = word;
    shown += kSuffix;
    std::optional<std::filesystem::path> path = system_path(shown);
    return {std::move(shown), std::move(path)};
}

}  // namespace aleatorio
