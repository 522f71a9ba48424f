#include <csignal>

#include "console.h"

namespace aleatorio {

void set_up_console() {
    // SIGPIPE (a console gone away) and SIGXFSZ (the file size limit, ulimit -f) would end the
    // run; ignored, the write fails instead, with EPIPE or EFBIG. The limit holds for the sample
    // file and for a console redirected to a file alike, and the console is written first.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}

}  // namespace aleatorio
