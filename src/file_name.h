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
    std::string shown;                          // the name with its suffix, as messages show it
    std::optional<std::filesystem::path> path;  // what the system opens; nothing when refused
};

// file_name: the sample file for word: its name with the suffix, and the path to open for it,
// or none when the system would open another file than the one named, or none at all. On
// Linux a name is bytes and passes through as it is. On Windows the word is read as UTF-8
// when it is valid UTF-8 (as a console's input always is here), else in the ANSI code page,
// and the name shown is what was read, in UTF-8; a word neither reads is shown as it came.
FileName file_name(const std::string& word);

// is_device_name: whether Windows takes name for one of its devices rather than a file: its
// last part (after any drive), up to the first dot or colon and without trailing spaces, is
// CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9 (or COM and LPT with a superscript 1, 2 or 3),
// CONIN$ or CONOUT$, in any case. Writing to such a name sends the samples to the device and
// leaves no file. Past a namespace prefix (\\?\, \??\, \\.\, with either slash), a drive
// (X:\), UNC\ or a volume (Volume{...}\) begins a file's name, held to the same rule (though the
// prefix would make a file of a device's name); anything else there is the device namespace
// ("\\.\NUL\x"), and a device's.
bool is_device_name(std::wstring_view name);

// is_stream_name: whether Windows takes name for a stream of another file: a colon anywhere
// but after a drive letter at the start, or at the start of what follows a namespace prefix
// ("\\?\C:\datos" is "C:\datos"). "datos:x.csv" writes a hidden stream of "datos", which shows
// as an empty file.
bool is_stream_name(std::wstring_view name);

}  // namespace aleatorio

#endif  // ALEATORIO_FILE_NAME_H
