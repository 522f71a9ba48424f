// The sample file: one number a line, in the order drawn.
#ifndef ALEATORIO_SAMPLE_FILE_H
#define ALEATORIO_SAMPLE_FILE_H

#include <cstdint>
#include <filesystem>
#include <optional>

#include "sample_file_system.h"

namespace aleatorio {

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

    // open: opens the file at path for this run, in a SampleFile that holds none yet, creating
    // it or emptying it: a regular file for this run alone, a device or a pipe written as it is.
    // False when it cannot be opened, or another run is recording into it, or it is the console's
    // own file, whose content is then left as it is.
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
