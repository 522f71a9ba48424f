// What the floor probe asks of the system, through the calls the program makes on each
// platform: floor_probe_posix.cpp and floor_probe_win32.cpp.
#ifndef ALEATORIO_BENCH_FLOOR_PROBE_SYSTEM_H
#define ALEATORIO_BENCH_FLOOR_PROBE_SYSTEM_H

#include <cstddef>
#include <optional>

namespace floor_probe {

#ifdef _WIN32
using Handle = void*;  // a HANDLE
// The line end the program writes on Windows, to a pipe and to its file.
inline constexpr const char* kLineEnd = "\r\n";
#else
using Handle = int;  // a file descriptor
inline constexpr const char* kLineEnd = "\n";
#endif

// create: the file at path opened for writing, created or emptied; nothing when it cannot be.
std::optional<Handle> create(const char* path);
// standard_output: the handle of standard output.
Handle standard_output();
// write_once: one write of size bytes at data; false when it fails.
bool write_once(Handle handle, const char* data, std::size_t size);
// read_to_end: reads standard input until it ends.
void read_to_end();
void close_handle(Handle handle);

}  // namespace floor_probe

#endif  // ALEATORIO_BENCH_FLOOR_PROBE_SYSTEM_H
