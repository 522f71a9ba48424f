// The sample file: one number a line, in the order drawn.
#ifndef ALEATORIO_SAMPLE_FILE_H
#define ALEATORIO_SAMPLE_FILE_H

#include <cstdint>
#include <filesystem>
#include <optional>

#include "sample_file_system.h"

namespace aleatorio {

// Where an open file lies, as the system tells files apart: its device and its number there.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    bool regular = false;  // a file with content of its own, not a device or a pipe
};

// is_console_file: whether the sample file is the very file the console is written into (a
// redirect to it, or a link to that file), so that emptying it and recording into it would mix
// the console's text with the records. A device both lead to (/dev/null) keeps nothing, and is
// no such file; a console the system cannot tell (closed) is none either.
bool is_console_file(const FileIdentity& sample, const std::optional<FileIdentity>& console);

// The sample file of a run, open or not. It holds whole records only, and is closed, at the
// latest, when it goes out of scope.
class SampleFile {
public:
    SampleFile() = default;
    ~SampleFile();
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;
    SampleFile(SampleFile&&) = delete;
    SampleFile& operator=(SampleFile&&) = delete;

    // open: closes the file open before, if any, and opens the one at path for this run,
    // creating it or emptying it: a regular file for this run alone, a device or a pipe written
    // as it is. False when it cannot be opened, or another run is recording into it, or it is
    // the console's own file, whose content is then left as it is.
    bool open(const std::filesystem::path& path);

    // write_record: writes numero and a line end, handed to the system at once. False when the
    // record could not be written whole: the file is then cut back to the records before it
    // and closed, and takes nothing more.
    bool write_record(std::uint32_t numero);

    // close: false when the system reports a failure, and the file is closed all the same;
    // closing a file that is not open does nothing.
    bool close();

private:
    std::optional<FileHandle> handle_;
    // The bytes of the records written so far, each whole: where a record cut short is cut off.
    std::uint64_t whole_records_size_ = 0;
};

}  // namespace aleatorio

#endif  // ALEATORIO_SAMPLE_FILE_H
