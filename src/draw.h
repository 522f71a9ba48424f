#ifndef ALEATORIO_DRAW_H
#define ALEATORIO_DRAW_H

#include <cstdint>

namespace aleatorio {

// draw: maps one value r of the generator onto minimo..maximo (minimo <= maximo) by the plain
// remainder. Only minimo up to minimo + r's own largest value can come out of a wider range.
std::uint32_t draw(std::uint32_t minimo, std::uint32_t maximo, std::uint32_t r);

}  // namespace aleatorio

#endif  // ALEATORIO_DRAW_H
