// floor_probe: the least a one-second sampling loop can cost on this machine. It does what
// aleatorio does for each sample, with the program's own pieces, and nothing else: the record
// to the sample file (SampleFile, one write), the trace line (trace_line) to standard output
// in one write through the C library, which the program's console stream writes through too,
// then the program's pause of one second (spin_for), from the end of those writes. There is no
// dialogue and no stream library. Like aleatorio, which starts drawing once its answers are
// in, it starts once its standard input has ended, so the reader that started it is waiting
// for the first line by then.
//
//   floor_probe VECES FILE      writes samples 0 to VECES, so VECES + 1 of them
//
// At the end it prints on standard error one JSON object with the time each write took,
// timed from inside, in nanoseconds: {"pipe_ns":[...],"file_ns":[...]}.
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "draw.h"
#include "pause.h"
#include "sample_file.h"
#include "trace.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSampleMilliseconds = 1000;

std::int64_t since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// read_to_end: reads standard input until it ends.
void read_to_end() {
    std::array<char, 256> ignored{};
    while (std::fread(ignored.data(), 1, ignored.size(), stdin) > 0) {
    }
}

// write_line: the line to standard output, handed to the system at once.
bool write_line(std::string_view line) {
    return std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
           std::fflush(stdout) == 0;
}

void print_list(const char* key, const std::vector<std::int64_t>& values, bool last) {
    std::fprintf(stderr, "\"%s\":[", key);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::fprintf(stderr, i == 0 ? "%lld" : ",%lld", static_cast<long long>(values[i]));
    }
    std::fprintf(stderr, last ? "]" : "],");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace aleatorio;
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_probe VECES FILE\n");
        return 2;
    }
    const auto veces = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    SampleFile file;
    if (!file.open(argv[2])) {
        std::fprintf(stderr, "floor_probe: cannot open %s\n", argv[2]);
        return 1;
    }
    read_to_end();
    std::vector<std::int64_t> pipe_ns;
    std::vector<std::int64_t> file_ns;
    pipe_ns.reserve(veces + 1U);
    file_ns.reserve(veces + 1U);
    // The program's generator, seeded as the program seeds it.
    // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp)
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    TraceBuffer trace{};

    for (std::uint32_t i = 0;; ++i) {
        // NOLINTNEXTLINE(cert-msc30-c,cert-msc50-cpp)
        const std::uint32_t numero = draw(1, 6, static_cast<std::uint32_t>(std::rand()));
        const std::string_view line = trace_line(trace, i, numero);

        // The record first, then the line, as aleatorio does.
        const Clock::time_point start = Clock::now();
        if (!file.write_record(numero)) {
            return 1;
        }
        file_ns.push_back(since(start));
        const Clock::time_point middle = Clock::now();
        if (!write_line(line)) {
            return 1;
        }
        pipe_ns.push_back(since(middle));
        // No pause after the last sample: nothing is measured past it.
        if (i == veces) {
            break;
        }
        spin_for(kSampleMilliseconds);
    }
    if (!file.close()) {
        return 1;
    }
    std::fputc('{', stderr);
    print_list("pipe_ns", pipe_ns, false);
    print_list("file_ns", file_ns, true);
    std::fputs("}\n", stderr);
    return 0;
}
