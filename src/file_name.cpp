#include "file_name.h"

#include <algorithm>
#include <array>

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

bool is_stream_name(std::wstring_view name) {
    // "c:" at the start names a drive, and is the one colon a file's name may hold.
    if (name.size() >= 2 && name[1] == L':' &&
        ((name[0] >= L'a' && name[0] <= L'z') || (name[0] >= L'A' && name[0] <= L'Z'))) {
        name.remove_prefix(2);
    }
    return name.find(L':') != std::wstring_view::npos;
}

}  // namespace aleatorio
