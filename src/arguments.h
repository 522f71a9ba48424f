// What the command line asks of the program.
#ifndef ALEATORIO_ARGUMENTS_H
#define ALEATORIO_ARGUMENTS_H

namespace aleatorio {

enum class Request {
    kRun,      // the dialogue and the run
    kHelp,     // --help: the usage, and nothing else
    kVersion,  // --version: the version, and nothing else
};

// request_of: the first of --help and --version among the arguments, or a run when neither is
// there. Other arguments are ignored, as an installed command that takes none would.
Request request_of(int argc, const char* const argv[]);

}  // namespace aleatorio

#endif  // ALEATORIO_ARGUMENTS_H
