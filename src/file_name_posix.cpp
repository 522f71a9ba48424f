#include "file_name.h"

namespace aleatorio {

FileName file_name(const std::string& word) {
    FileName nombre{word + std::string(kSuffix), std::nullopt};
    // The system reads a name up to its first NUL byte: such a name would open a shorter one,
    // without the suffix. Any other name is bytes here, valid UTF-8 or not, and no device's.
    if (nombre.shown.find('\0') == std::string::npos) {
        nombre.path = std::filesystem::path(nombre.shown);
    }
    return nombre;
}

}  // namespace aleatorio
