// aleatorio: asks for a file name, a number of seconds and a range, then draws one number in
// that range each second, appends it to the file and shows it, for samples 0 to the seconds.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>

#include "answer.h"
#include "arguments.h"
#include "console.h"
#include "dialogue.h"
#include "draw.h"
#include "file_name.h"
#include "messages.h"
#include "pause.h"
#include "sample_file.h"
#include "sample_loop.h"
#include "trace.h"
#include "version.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitRefused = 1;      // an answer, the range or the file name was refused
constexpr int kExitWriteFailed = 1;  // a record or a reply could not be written out

constexpr std::uint32_t kSampleMilliseconds = 1000;
constexpr std::uint32_t kClosingMilliseconds = 3000;

// reply: writes the reply to --help or --version. It is the command's whole job: a reply that
// did not reach its reader (a full disk, a closed output) is a failure.
int reply(std::string_view text) {
    std::cout << text << std::flush;
    return std::cout ? kExitDone : kExitWriteFailed;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace aleatorio;
    // Before anything is written, the replies to --help and --version included.
    set_up_console();
    switch (request_of(argc, argv)) {
        case Request::kHelp:
            return reply(kHelp);
        case Request::kVersion:
            return reply(kVersion);
        case Request::kRun:
            break;
    }

    std::string palabra;
    std::uint32_t veces = 0;
    std::uint32_t minimo = 0;
    std::uint32_t maximo = 0;
    if (!ask(std::cin, std::cout, kNamePrompt, read_first_word, palabra) ||
        !ask(std::cin, std::cout, kSecondsPrompt, read_number, veces) ||
        !ask(std::cin, std::cout, kMinimumPrompt, read_number, minimo) ||
        !ask(std::cin, std::cout, kMaximumPrompt, read_number, maximo)) {
        return kExitRefused;
    }

    if (minimo > maximo) {
        std::cout << kRangeError;
        return kExitRefused;
    }

    // A name that would open another file than the one named is refused like any name the
    // system refuses.
    const FileName nombre = file_name(palabra);
    SampleFile archivo;
    if (!nombre.path || !archivo.open(*nombre.path)) {
        std::cout << kOpenError << nombre.shown;
        return kExitRefused;
    }

    // The C library's generator, seeded with the time in seconds: samples for a console
    // trace, not for secrets, and two runs started in the same second draw alike on purpose.
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    TraceBuffer trace{};
    const bool recorded = for_each_sample(veces, [&](std::uint32_t iteracion) {
        // NOLINTNEXTLINE(cert-msc30-c,cert-msc50-cpp)
        const auto r = static_cast<std::uint32_t>(std::rand());
        const std::uint32_t numero = draw(minimo, maximo, r);
        // Recorded before it is shown: every number on the console is then in the file,
        // however the run ends, and a console that stops taking output holds back only the
        // line, not the record.
        if (!archivo.write_record(numero)) {
            return false;
        }
        // Flushed: the line has no line end, and it must be on the console during the pause
        // whether standard output is a terminal, a pipe or a file.
        std::cout << trace_line(trace, iteracion, numero) << std::flush;
        spin_for(kSampleMilliseconds);
        return true;
    });
    if (!recorded || !archivo.close()) {
        std::cout << kWriteError << nombre.shown;
        return kExitWriteFailed;
    }

    std::cout << kClosing << std::flush;
    spin_for(kClosingMilliseconds);
    return kExitDone;
}
