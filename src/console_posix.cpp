#include <csignal>

#include "console.h"

namespace aleatorio {

void set_up_console() {
    // The reader of a console pipe going away would end the program by SIGPIPE; ignored, the
    // write fails with EPIPE instead.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    // A write past the file size limit (ulimit -f) would end the program by SIGXFSZ, with part
    // of a record in the file; ignored, the write fails with EFBIG, as on a full disk, and the
    // record is taken back out.
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}

}  // namespace aleatorio
