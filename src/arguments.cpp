/*
 * Compares whole arguments, starting at index 1 to pass over the program's name, so "-h" or
 * "--help=x" still means a run.
 */
#include "arguments.h"

#include <string_view>

namespace aleatorio {

Request request_of(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            return Request::kHelp;
        }
        if (argument == "--version") {
            return Request::kVersion;
        }
    }
    return Request::kRun;
}

}  // namespace aleatorio
