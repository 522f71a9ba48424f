#include "sample_file.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "digits.h"

namespace aleatorio {

SampleFile::~SampleFile() { static_cast<void>(close_sample(*this)); }

bool open_sample(SampleFile& archivo, const std::filesystem::path& path) {
    static_cast<void>(close_sample(archivo));
    archivo.handle = open_alone(path);
    archivo.whole = 0;
    return archivo.handle.has_value();
}

bool write_record(SampleFile& archivo, std::uint32_t numero) {
    if (!archivo.handle) {
        return false;
    }
    // One write for the whole record: the system gets it, or the part that fits, at once.
    std::array<char, kMaxNumberDigits + kLineEnd.size()> record{};
    char* const end = record.data() + record.size();
    char* out = std::to_chars(record.data(), end, numero).ptr;
    out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
    const auto size = static_cast<std::size_t>(out - record.data());
    if (!write_all(*archivo.handle, record.data(), size)) {
        // The part of the record that fitted would read as a number that was never drawn. A
        // cut that fails too is the same write error, and the run has nothing more to say.
        static_cast<void>(cut_to(*archivo.handle, archivo.whole));
        static_cast<void>(close_sample(archivo));
        return false;
    }
    archivo.whole += size;
    return true;
}

bool close_sample(SampleFile& archivo) {
    if (!archivo.handle) {
        return true;
    }
    const bool closed = close_file(*archivo.handle);
    archivo.handle.reset();
    return closed;
}

}  // namespace aleatorio
