#include "sample_file.h"

#include <filesystem>
#include <ios>
#include <optional>

#include "file_name.h"

namespace aleatorio {

bool open_sample(std::ofstream& archivo, const std::string& nombre) {
    // A name that would open another file than the one named is refused like any name the
    // system refuses.
    const std::optional<std::filesystem::path> path = system_path(nombre);
    if (!path) {
        return false;
    }
    // Text mode: the line end is the platform's own (CRLF on Windows).
    archivo.open(*path, std::ios::out | std::ios::trunc);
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
