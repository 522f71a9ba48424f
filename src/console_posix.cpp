#include <csignal>

#include "console.h"

namespace aleatorio {

void set_up_console() {
    // The reader of a console pipe going away would end the program by SIGPIPE; ignored, the
    // write fails with EPIPE instead.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
}

}  // namespace aleatorio
