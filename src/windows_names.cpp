#include "windows_names.h"

#include <algorithm>
#include <array>
#include <optional>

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

bool is_letter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// Windows takes either slash for the other, in a prefix too.
bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A namespace prefix (\\?\, \??\, \\.\) and the two separators that begin a UNC name.
constexpr std::size_t kPrefixLength = 4;
constexpr std::size_t kPlainUncLength = 2;
constexpr std::wstring_view kUnc = L"UNC";

// has_namespace_prefix: whether name starts with \\?\, \??\ or \\.\: what follows is a name
// in the system's own namespace, where a device is named as readily as a file.
bool has_namespace_prefix(std::wstring_view name) {
    return name.size() >= kPrefixLength && is_separator(name[0]) && is_separator(name[3]) &&
           ((is_separator(name[1]) && (name[2] == L'?' || name[2] == L'.')) ||
            (name[1] == L'?' && name[2] == L'?'));
}

// is_plain_unc: whether name is a UNC name with no namespace prefix (\\srv\share\datos).
bool is_plain_unc(std::wstring_view name) {
    return name.size() >= kPlainUncLength && is_separator(name[0]) && is_separator(name[1]) &&
           !has_namespace_prefix(name);
}

// starts_with_unc: whether what follows a namespace prefix begins with UNC and a separator.
bool starts_with_unc(std::wstring_view name) {
    return name.size() > kUnc.size() && equal_ignoring_case(name.substr(0, kUnc.size()), kUnc) &&
           is_separator(name[kUnc.size()]);
}

// part_end: where the first part of path ends: at its first separator, or at its end.
std::size_t part_end(std::wstring_view path) {
    return std::min(path.find_first_of(L"\\/"), path.size());
}

// without_trailing_dots_and_spaces: a part as the system keeps it, those trailing ones gone.
std::wstring_view without_trailing_dots_and_spaces(std::wstring_view part) {
    return part.substr(0, part.find_last_not_of(L". ") + 1);
}

// tidied_part: what the system tidies before it opens name (folding its "." and ".." parts and
// its separators in a row) with no drive for a top: all that follows a namespace prefix but
// \\?\ and \??\ written exactly so (which reach the system untouched), and what follows the
// two separators of a UNC name. Nothing for any other name.
std::optional<std::wstring_view> tidied_part(std::wstring_view name) {
    if (is_plain_unc(name)) {
        return name.substr(kPlainUncLength);
    }
    const std::wstring_view prefix = name.substr(0, kPrefixLength);
    if (!has_namespace_prefix(name) || prefix == L"\\\\?\\" || prefix == L"\\??\\") {
        return std::nullopt;
    }
    return name.substr(kPrefixLength);
}

// has_blank_part: whether a part of path is empty or made of dots and spaces only. "." and ".."
// climb, two separators fold into one, and the system drops a part's trailing dots and spaces
// as it tidies, so "..." or ". " may become either.
bool has_blank_part(std::wstring_view path) {
    for (;;) {
        const std::size_t end = part_end(path);
        if (without_trailing_dots_and_spaces(path.substr(0, end)).empty()) {
            return true;
        }
        if (end == path.size()) {
            return false;
        }
        path.remove_prefix(end + 1);
    }
}

// unc_server: the server and what follows it in a UNC name, plain (\\srv\share) or past a
// namespace prefix (\\?\UNC\srv\share); nothing for any other name.
std::optional<std::wstring_view> unc_server(std::wstring_view name) {
    if (is_plain_unc(name)) {
        return name.substr(kPlainUncLength);
    }
    if (has_namespace_prefix(name) && starts_with_unc(name.substr(kPrefixLength))) {
        return name.substr(kPrefixLength + kUnc.size() + 1);
    }
    return std::nullopt;
}

// names_no_file_share: whether the UNC path (server, share, folders) names no share of a server's
// files: its pipes or its mailslots, or no server or no share at all.
bool names_no_file_share(std::wstring_view path) {
    const std::size_t server_end = part_end(path);
    if (without_trailing_dots_and_spaces(path.substr(0, server_end)).empty() ||
        server_end == path.size()) {
        return true;
    }
    path.remove_prefix(server_end + 1);
    const std::wstring_view share =
        without_trailing_dots_and_spaces(path.substr(0, part_end(path)));
    return share.empty() || equal_ignoring_case(share, L"pipe") ||
           equal_ignoring_case(share, L"mailslot");
}

// without_namespace: the name a file would have without its namespace prefix: from the drive
// on ("C:\datos"), or from the separator before the server ("\srv\datos" for UNC\srv\datos)
// or before the folders of a volume (Volume{...}\datos); name itself when it has no prefix.
// Nothing when what follows the prefix is none of them: the device namespace, no file's.
std::optional<std::wstring_view> without_namespace(std::wstring_view name) {
    if (!has_namespace_prefix(name)) {
        return name;
    }
    name.remove_prefix(kPrefixLength);
    if (name.size() >= 3 && is_letter(name[0]) && name[1] == L':' && is_separator(name[2])) {
        return name;
    }
    if (starts_with_unc(name)) {
        return name.substr(kUnc.size());
    }
    constexpr std::wstring_view kVolume = L"Volume{";
    if (equal_ignoring_case(name.substr(0, kVolume.size()), kVolume)) {
        const std::size_t end = name.find(L'}');
        if (end != std::wstring_view::npos && end + 1 < name.size() &&
            is_separator(name[end + 1])) {
            return name.substr(end + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

bool is_device_name(std::wstring_view name) {
    // Refused rather than tidied here: no copy of the system's rules would keep up with them.
    const std::optional<std::wstring_view> tidied = tidied_part(name);
    if (tidied && has_blank_part(*tidied)) {
        return true;
    }
    const std::optional<std::wstring_view> unc = unc_server(name);
    if (unc && names_no_file_share(*unc)) {
        return true;
    }
    const std::optional<std::wstring_view> file = without_namespace(name);
    if (!file) {
        return true;
    }
    name = *file;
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
    // A name in the device namespace is held to the rule as it is; is_device_name refuses it.
    name = without_namespace(name).value_or(name);
    // "c:" at the start names a drive, and is the one colon a file's name may hold.
    if (name.size() >= 2 && name[1] == L':' && is_letter(name[0])) {
        name.remove_prefix(2);
    }
    return name.find(L':') != std::wstring_view::npos;
}

bool opens_its_own_file(std::wstring_view name) {
    return name.find(L'\0') == std::wstring_view::npos && !is_device_name(name) &&
           !is_stream_name(name);
}

}  // namespace aleatorio
