/*
 * Formats a sample's console line in the caller's buffer; the view returned is good only until
 * that buffer is written again or goes away.
 */
#include "trace.h"

#include <algorithm>
#include <charconv>

namespace aleatorio {

std::string_view trace_line(TraceBuffer& buffer, std::uint32_t iteracion, std::uint32_t numero) {
    char* const end = buffer.data() + buffer.size();
    char* out = std::copy(kTraceHead.begin(), kTraceHead.end(), buffer.data());
    // The result goes unchecked because TraceBuffer has room for both numbers at their longest.
    out = std::to_chars(out, end, iteracion).ptr;
    out = std::copy(kTraceMiddle.begin(), kTraceMiddle.end(), out);
    out = std::to_chars(out, end, numero).ptr;
    return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

}  // namespace aleatorio
