// The names Windows takes for something other than a file of that name: one of its devices,
// or a stream of another file. Portable rules, so that they are tested everywhere; only the
// Windows build refuses such names.
#ifndef ALEATORIO_WINDOWS_NAMES_H
#define ALEATORIO_WINDOWS_NAMES_H

#include <string_view>

namespace aleatorio {

// is_device_name: whether Windows takes name for one of its devices rather than a file: its
// last part (after any drive), up to the first dot or colon and without trailing spaces, is
// CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9 (or COM and LPT with a superscript 1, 2 or 3),
// CONIN$ or CONOUT$, in any case. Writing to such a name sends the samples to the device and
// leaves no file. Past a namespace prefix (\\?\, \??\, \\.\, with either slash), a drive
// (X:\), UNC\ or a volume (Volume{...}\) begins a file's name, held to the same rule (though the
// prefix would make a file of a device's name); anything else there is the device namespace
// ("\\.\NUL\x"), and a device's. Past a prefix the system tidies (every one but \\?\ and
// \??\ written with backslashes), a part that is empty or only dots and spaces could climb
// to the prefix itself ("\\.\C:\..\pipe\x" opens the pipe "x"), and makes a device's name
// too. A UNC name, plain or past a prefix, is a device's when its share is PIPE or MAILSLOT in
// any case ("\\srv\pipe\x"), or when its server or share is missing, or (plain) when a
// part of it is empty or only dots and spaces.
bool is_device_name(std::wstring_view name);

// is_stream_name: whether Windows takes name for a stream of another file: a colon anywhere
// but after a drive letter at the start, or at the start of what follows a namespace prefix
// ("\\?\C:\datos" is "C:\datos"). "datos:x.csv" writes a hidden stream of "datos", which shows
// as an empty file.
bool is_stream_name(std::wstring_view name);

// opens_its_own_file: whether Windows, given name to open, opens the file of that very name:
// a name with no NUL (the system reads a name up to the first, and would open a shorter one),
// neither a device's nor a stream's.
bool opens_its_own_file(std::wstring_view name);

}  // namespace aleatorio

#endif  // ALEATORIO_WINDOWS_NAMES_H
