#ifndef ALEATORIO_TRACE_H
#define ALEATORIO_TRACE_H

#include <array>
#include <cstdint>
#include <string_view>

#include "digits.h"
#include "messages.h"

namespace aleatorio {

// Room for the longest trace line: both numbers at 4294967295.
using TraceBuffer =
    std::array<char, kTraceHead.size() + kMaxNumberDigits + kTraceMiddle.size() + kMaxNumberDigits>;

// trace_line: the console line for one sample, formatted whole into buffer so that it goes out
// in one write. After a second of spinning, the stream's piecewise formatting costs more
// than the write itself, and every microsecond here delays all later samples.
std::string_view trace_line(TraceBuffer& buffer, std::uint32_t iteracion, std::uint32_t numero);

}  // namespace aleatorio

#endif  // ALEATORIO_TRACE_H
