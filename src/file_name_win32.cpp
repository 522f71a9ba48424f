#include <climits>
#include <utility>
#include <windows.h>

#include "file_name.h"
#include "windows_names.h"

namespace aleatorio {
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

// narrow: the UTF-16 text, which is valid (it was decoded), in UTF-8.
std::string narrow(const std::wstring& wide) {
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// typed_wide: the typed word as UTF-16. The console's input reaches the program as UTF-8; a
// pipe hands over whatever the sender wrote, which today is UTF-8 from editors, scripts and
// Linux, and the ANSI code page from older Windows tools.
std::optional<std::wstring> typed_wide(const std::string& word) {
    if (std::optional<std::wstring> utf8 = widen(word, CP_UTF8)) {
        return utf8;
    }
    return widen(word, CP_ACP);
}

}  // namespace

FileName file_name(const std::string& word) {
    // Windows reads a narrow name in the ANSI code page, whatever it was typed in: opened as it
    // came, "año" in UTF-8 would make "aÃ±o". The name goes through the wide interface instead.
    std::optional<std::wstring> wide = typed_wide(word);
    if (!wide) {
        return {word + std::string(kSuffix), std::nullopt};
    }
    wide->append(kSuffix.begin(), kSuffix.end());  // ASCII: each byte is its character
    FileName nombre{narrow(*wide), std::nullopt};
    if (opens_its_own_file(*wide)) {
        nombre.path = std::filesystem::path(std::move(*wide));
    }
    return nombre;
}

}  // namespace aleatorio
