#ifndef ALEATORIO_PAUSE_H
#define ALEATORIO_PAUSE_H

#include <cstdint>

namespace aleatorio {

// spin_for: holds the run for mseconds milliseconds of the monotonic clock, spinning on it all
// the while: the pause keeps one core busy.
void spin_for(std::uint32_t mseconds);

}  // namespace aleatorio

#endif  // ALEATORIO_PAUSE_H
