#include "draw.h"

namespace aleatorio {

std::uint32_t draw(std::uint32_t minimo, std::uint32_t maximo, std::uint32_t r) {
    // The full range 0..4294967295 holds 2^32 values, so its span wraps to 0; every r is in
    // range there, and the remainder would divide by zero.
    const std::uint32_t span = maximo - minimo + 1U;
    if (span == 0) {
        return r;
    }
    return minimo + r % span;
}

}  // namespace aleatorio
