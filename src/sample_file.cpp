#include "sample_file.h"

#include <ios>

namespace aleatorio {

bool open_sample(std::ofstream& archivo, const std::filesystem::path& path) {
    // Text mode: the line end is the platform's own (CRLF on Windows).
    archivo.open(path, std::ios::out | std::ios::trunc);
    return archivo.is_open();
}

bool write_record(std::ofstream& archivo, std::uint32_t numero) {
    archivo << numero << std::endl;
    return !archivo.fail();
}

bool close_sample(std::ofstream& archivo) {
    archivo.close();
    return !archivo.fail();
}

}  // namespace aleatorio
