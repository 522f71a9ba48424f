#include "draw.h"

#include <limits>

namespace aleatorio {

std::uint32_t draw(std::uint32_t minimo, std::uint32_t maximo, std::uint32_t r) {
    // The full range holds 2^32 values, one more than 32 bits can count: its span would wrap
    // to 0 and the remainder divide by it. Every r is in range there.
    if (minimo == 0 && maximo == std::numeric_limits<std::uint32_t>::max()) {
        return r;
    }
    return minimo + r % (maximo - minimo + 1U);
}

}  // namespace aleatorio
