/*
 * Does the probe's input wait and timed writes on Win32 handles, bypassing C runtime buffering and
 * line-end translation.
 */
#include <windows.h>

#include "floor_probe_system.h"

namespace floor_probe {

std::optional<Handle> create(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Failure is INVALID_HANDLE_VALUE, not null, so a null test would miss it.
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    return file;
}

Handle standard_output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool write_once(Handle handle, const char* data, std::size_t size) {
    DWORD written = 0;
    return WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr) != 0;
}

void read_to_end() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char ignored[256];
    DWORD count = 0;
    // A closed pipe ends this by a failed ReadFile, a file by success with zero bytes.
    while (ReadFile(input, ignored, sizeof ignored, &count, nullptr) != 0 && count > 0) {
    }
}

void close_handle(Handle handle) { CloseHandle(handle); }

}  // namespace floor_probe
