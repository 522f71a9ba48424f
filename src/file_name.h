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

}  // namespace aleatorio

#endif  // ALEATORIO_FILE_NAME_H
