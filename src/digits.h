#ifndef ALEATORIO_DIGITS_H
#define ALEATORIO_DIGITS_H

#include <cstddef>
#include <cstdint>
#include <limits>

namespace aleatorio {

// The most decimal digits a 32-bit number has: 4294967295 has ten. Every number the program
// reads or shows is one.
inline constexpr std::size_t kMaxNumberDigits = std::numeric_limits<std::uint32_t>::digits10 + 1;

}  // namespace aleatorio

#endif  // ALEATORIO_DIGITS_H
