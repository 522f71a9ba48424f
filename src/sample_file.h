// The sample file: one number a line, in the order drawn. It is one run's at a time, and it
// holds whole records only.
#ifndef ALEATORIO_SAMPLE_FILE_H
#define ALEATORIO_SAMPLE_FILE_H

#include <cstdint>
#include <filesystem>
#include <optional>

#include "sample_file_system.h"

namespace aleatorio {

// The open sample file of a run, or none; closed, at the latest, when it goes out of scope.
struct SampleFile {
    SampleFile() = default;
    ~SampleFile();
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;
    SampleFile(SampleFile&&) = delete;
    SampleFile& operator=(SampleFile&&) = delete;

    std::optional<FileHandle> handle;
    std::uint64_t whole = 0;  // the length of the records written so far, each whole
};

// open_sample: opens the file at path for this run alone, creating it or emptying it; false
// when it cannot be opened, or another run is recording into it (which is then left as it is).
bool open_sample(SampleFile& archivo, const std::filesystem::path& path);

// write_record: writes numero and a line end, handed to the system at once. False when the
// record could not be written whole: the file is then cut back to the records before it and
// closed, and takes nothing more.
bool write_record(SampleFile& archivo, std::uint32_t numero);

// close_sample: closes the file; false when the system reports that it could not.
bool close_sample(SampleFile& archivo);

}  // namespace aleatorio

#endif  // ALEATORIO_SAMPLE_FILE_H
