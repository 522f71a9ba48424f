#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "sample_file_system.h"

namespace aleatorio {

namespace {

// What a new file's permissions start from: read and write for everyone, so that the user's
// umask alone decides, as for the files most programs make.
constexpr mode_t kNewFileMode = 0666;

// Where an open file lies, as the system tells files apart: its device and its number there.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    bool regular = false;  // a file with content of its own, not a device or a pipe
};

FileIdentity identity_of(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            S_ISREG(status.st_mode)};
}

// console_identity: where standard output goes, when the system can tell. A console closed
// before the run leaves its descriptor free, and the file opened may get it: that file is no
// console's, and the console's writes go on failing as they did.
std::optional<FileIdentity> console_identity(int file) {
    struct stat status {};
    if (file == STDOUT_FILENO || fstat(STDOUT_FILENO, &status) != 0) {
        return std::nullopt;
    }
    return identity_of(status);
}

// is_console_file: whether the sample file is the very file the console is written into (a
// redirect to it, or a link to that file), so that emptying it and recording into it would mix
// the console's text with the records. A device both lead to (/dev/null) keeps nothing, and is
// no such file; a console the system cannot tell (closed) is none either.
bool is_console_file(const FileIdentity& sample, const std::optional<FileIdentity>& console) {
    return sample.regular && console && console->regular && console->device == sample.device &&
           console->number == sample.number;
}

// lock_and_empty: takes the regular file open at fd for this run alone and empties it; false
// when another run holds it. Only a regular file: a device or a pipe the name leads to (a link
// to /dev/null, a FIFO) is every program's to write, so a lock on it anywhere on the machine
// would refuse the name, and it has no content to empty; it is written as it is.
bool lock_and_empty(int fd) {
    // flock rather than fcntl: its lock belongs to this open of the file, so no other open and
    // close of it in any process drops it, and the system drops it however the run ends. Only
    // a lock held elsewhere refuses the name; a file system that keeps no locks does not.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        return false;
    }
    return ftruncate(fd, 0) == 0;
}

}  // namespace

std::optional<FileHandle> open_for_run(const std::filesystem::path& path) {
    // No O_TRUNC: a regular file is emptied only once the lock is this run's.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        return std::nullopt;
    }
    // The console's own file is refused before it is emptied: what was in it stays, and only
    // the refusal joins it.
    struct stat status {};
    if (fstat(fd, &status) != 0 || is_console_file(identity_of(status), console_identity(fd)) ||
        (S_ISREG(status.st_mode) && !lock_and_empty(fd))) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

bool write_all(FileHandle file, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(file, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool truncate_to(FileHandle file, std::uint64_t length) {
    return ftruncate(file, static_cast<off_t>(length)) == 0;
}

bool close_file(FileHandle file) { return ::close(file) == 0; }

}  // namespace aleatorio
