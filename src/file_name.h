// From the word typed to the file the system opens.
#ifndef ALEATORIO_FILE_NAME_H
#define ALEATORIO_FILE_NAME_H

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace aleatorio {

// Appended to the typed word, always, even to a word that already ends in it.
inline constexpr std::string_view kSuffix = ".csv";

// The sample file a typed word names.
struct FileName {
    std::string shown;                          // the word and its suffix, as messages show it
    std::optional<std::filesystem::path> path;  // what the system opens; nothing when refused
};

// file_name: the sample file for word: its name with the suffix, and the path to open for it.
FileName file_name(const std::string& word);

// is_device_name: whether Windows takes name for one of its devices rather than a file: its
// last part (after any drive), up to the first dot or colon and without trailing spaces, is
// CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9 (or COM and LPT with a superscript 1, 2 or 3),
// CONIN$ or CONOUT$, in any case. Writing to such a name sends the samples to the device and
// leaves no file.
bool is_device_name(std::wstring_view name);

// system_path: the path the system is to open for nombre, the typed word with its suffix, or
// nothing when it would open another file than the one named, or none. On Windows the typed
// bytes are in the console's input code page, or, off a console, UTF-8 or else the ANSI code
// page; elsewhere a name is bytes, and passes through as it is.
std::optional<std::filesystem::path> system_path(const std::string& nombre);

}  // namespace aleatorio

#endif  // ALEATORIO_FILE_NAME_H
