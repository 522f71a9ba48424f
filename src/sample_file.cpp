#include "sample_file.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "digits.h"

namespace aleatorio {

SampleFile::~SampleFile() { static_cast<void>(close()); }

bool SampleFile::open(const std::filesystem::path& path) {
    handle_ = open_for_run(path);
    return handle_.has_value();
}

bool SampleFile::write_record(std::uint32_t numero) {
    if (!handle_) {
        return false;
    }
    // One write for the whole record: the system gets it, or the part that fits, at once.
    std::array<char, kMaxNumberDigits + kLineEnd.size()> record{};
    char* const end = record.data() + record.size();
    char* out = std::to_chars(record.data(), end, numero).ptr;
    out = std::copy(kLineEnd.begin(), kLineEnd.end(), out);
    const auto size = static_cast<std::size_t>(out - record.data());
    if (!write_all(*handle_, record.data(), size)) {
        // The part of the record that fitted would read as a number that was never drawn. A
        // cut that fails too is the same write error, and the run has nothing more to say.
        static_cast<void>(truncate_to(*handle_, whole_records_size_));
        static_cast<void>(close());
        return false;
    }
    whole_records_size_ += size;
    return true;
}

bool SampleFile::close() {
    if (!handle_) {
        return true;
    }
    const bool closed = close_file(*handle_);
    handle_.reset();
    return closed;
}

}  // namespace aleatorio
