#include <algorithm>
#include <windows.h>

#include "sample_file_system.h"

namespace aleatorio {

std::optional<FileHandle> open_for_run(const std::filesystem::path& path) {
    // Shared for reading only: while this run holds the file, the system refuses any other
    // open of it for writing, a second run's among them. OPEN_ALWAYS, not CREATE_ALWAYS: the
    // file is emptied only once the open has kept the others out.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    // Only a file on disk has content to empty: a pipe the name leads to is written as it is.
    if (GetFileType(file) == FILE_TYPE_DISK && SetEndOfFile(file) == 0) {
        CloseHandle(file);
        return std::nullopt;
    }
    return file;
}

bool write_all(FileHandle file, const char* data, std::size_t size) {
    while (size > 0) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
        DWORD written = 0;
        if (WriteFile(file, data, chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool truncate_to(FileHandle file, std::uint64_t length) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(length);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(file) != 0;
}

bool close_file(FileHandle file) { return CloseHandle(file) != 0; }

}  // namespace aleatorio
