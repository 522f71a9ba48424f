#ifndef ALEATORIO_PAUSE_H
#define ALEATORIO_PAUSE_H

#include <cstdint>

namespace aleatorio {

// sleep: holds the run for mseconds milliseconds of wall time by spinning on the clock.
// POSIX has a sleep of its own, in seconds: call this one qualified.
void sleep(std::uint32_t mseconds);

}  // namespace aleatorio

#endif  // ALEATORIO_PAUSE_H
