#include "sample_file.h"

#include <ios>

namespace aleatorio {

bool open_sample(std::ofstream& archivo, const std::string& nombre) {
    // The system reads a name up to its first NUL byte: such a name would open a shorter
    // one, without the suffix, so it is refused like any name the system refuses.
    if (nombre.find('\0') != std::string::npos) {
        return false;
    }
    // Text mode: the line end is the platform's own (CRLF on Windows).
    archivo.open(nombre, std::ios::out | std::ios::trunc);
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
