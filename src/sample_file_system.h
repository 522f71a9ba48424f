// What SampleFile asks of the system, with one implementation for each platform:
// sample_file_posix.cpp and sample_file_win32.cpp.
#ifndef ALEATORIO_SAMPLE_FILE_SYSTEM_H
#define ALEATORIO_SAMPLE_FILE_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace aleatorio {

#ifdef _WIN32
using FileHandle = void*;  // a HANDLE
// The line end of a text file on Windows.
inline constexpr std::string_view kLineEnd = "\r\n";
#else
using FileHandle = int;  // a file descriptor
inline constexpr std::string_view kLineEnd = "\n";
#endif

// open_for_run: the file at path, created when missing and open for writing for this run, as
// SampleFile::open says: a regular file kept from other runs and emptied, a device written as
// it is, the console's own file refused. Nothing when it is not opened.
std::optional<FileHandle> open_for_run(const std::filesystem::path& path);

// write_all: writes size bytes at data, going on after a short write; false when the system
// takes no more, with part of them possibly written.
bool write_all(FileHandle file, const char* data, std::size_t size);

// truncate_to: makes the file length bytes long, where the file can be truncated at all (a device
// or a pipe cannot, and keeps nothing to take back); false when it was not truncated.
bool truncate_to(FileHandle file, std::uint64_t length);

bool close_file(FileHandle file);

}  // namespace aleatorio

#endif  // ALEATORIO_SAMPLE_FILE_SYSTEM_H
