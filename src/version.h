// The reply to --version. The version changes with every commit (a snapshot names its commit),
// so it is kept out of messages.h, in version.cpp, the one source the build gives the version
// to: a commit compiles that file again, not every file that includes the messages.
#ifndef ALEATORIO_VERSION_H
#define ALEATORIO_VERSION_H

#include <string_view>

namespace aleatorio {

// A whole line, as a command's reply is: "aleatorio " and the release or the snapshot's version.
extern const std::string_view kVersion;

}  // namespace aleatorio

#endif  // ALEATORIO_VERSION_H
