/*
 * Carries out the probe's input wait and timed writes with bare POSIX descriptor calls, with no
 * user-space buffer in between.
 */
#include <fcntl.h>
#include <unistd.h>

#include "floor_probe_system.h"

namespace floor_probe {

namespace {

constexpr mode_t kNewFileMode = 0644;

}  // namespace

std::optional<Handle> create(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        return std::nullopt;
    }
    return fd;
}

Handle standard_output() { return STDOUT_FILENO; }

bool write_once(Handle handle, const char* data, std::size_t size) {
    return ::write(handle, data, size) >= 0;
}

void read_to_end() {
    char ignored[256];
    // Zero marks the end of input; a failed read gives -1 and ends the wait too.
    while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
}

void close_handle(Handle handle) { ::close(handle); }

}  // namespace floor_probe
