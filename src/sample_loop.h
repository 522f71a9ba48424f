#ifndef ALEATORIO_SAMPLE_LOOP_H
#define ALEATORIO_SAMPLE_LOOP_H

#include <cstdint>

namespace aleatorio {

// for_each_sample: calls take(iteracion) for iteracion = 0 up to and including veces, and
// stops early when take returns false; returns whether every call returned true.
template <typename Take>
bool for_each_sample(std::uint32_t veces, Take take) {
    for (std::uint32_t iteracion = 0;; ++iteracion) {
        if (!take(iteracion)) {
            return false;
        }
        // Tested for equality after the call, since veces may be 4294967295,
        // a value that no 32-bit counter can pass.
        if (iteracion == veces) {
            return true;
        }
    }
}

}  // namespace aleatorio

#endif  // ALEATORIO_SAMPLE_LOOP_H
