#include "version.h"

namespace aleatorio {

// ALEATORIO_VERSION is this file's alone: the build defines it here and nowhere else.
const std::string_view kVersion = "aleatorio " ALEATORIO_VERSION "\n";

}  // namespace aleatorio
