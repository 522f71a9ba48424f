// The sample file: one number a line, in the order drawn.
#ifndef ALEATORIO_SAMPLE_FILE_H
#define ALEATORIO_SAMPLE_FILE_H

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace aleatorio {

// open_sample: creates the file at path, or empties it; false when it cannot be opened.
bool open_sample(std::ofstream& archivo, const std::filesystem::path& path);

// write_record: writes numero and a line end, flushed so the record is on disk at once.
bool write_record(std::ofstream& archivo, std::uint32_t numero);

// close_sample: closes the file; false when a record could not be written out.
bool close_sample(std::ofstream& archivo);

}  // namespace aleatorio

#endif  // ALEATORIO_SAMPLE_FILE_H
