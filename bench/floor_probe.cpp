// floor_probe: the least a one-second sampling loop can cost on this machine. It does what
// aleatorio does for each sample, and nothing else: one record to the sample file in a single
// write, one trace line to standard output in a single write, then a busy-wait of one
// second on std::chrono::steady_clock measured from the end of those writes. There is no
// dialogue, no stream library and no formatting beyond a few digits. Like aleatorio, which
// starts drawing once its answers are in, it starts once its standard input has ended, so the
// reader that started it is waiting for the first line by then.
//
//   floor_probe VECES FILE      writes samples 0 to VECES, so VECES + 1 of them
//
// At the end it prints on standard error one JSON object with the time each write took,
// timed from inside, in nanoseconds: {"pipe_ns":[...],"file_ns":[...]}.
//
// It builds for each platform the program is shipped for, and writes with the system calls
// the program writes with there (floor_probe_system.h), ending its lines as the program does.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "floor_probe_system.h"

namespace {

using Clock = std::chrono::steady_clock;

void spin_one_second() {
    const Clock::time_point goal = Clock::now() + std::chrono::milliseconds(1000);
    while (Clock::now() < goal) {
    }
}

// put: appends the decimal digits of v.
char* put(char* at, std::uint32_t v) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) {
        *at++ = digits[--n];
    }
    return at;
}

char* put(char* at, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(at, text, n);
    return at + n;
}

std::int64_t since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_probe VECES FILE\n");
        return 2;
    }
    const auto veces = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const std::optional<floor_probe::Handle> file = floor_probe::create(argv[2]);
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }
    floor_probe::read_to_end();
    const floor_probe::Handle output = floor_probe::standard_output();
    std::vector<std::int64_t> pipe_ns;
    std::vector<std::int64_t> file_ns;
    pipe_ns.reserve(veces + 1U);
    file_ns.reserve(veces + 1U);
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    for (std::uint32_t i = 0;; ++i) {
        const auto numero = static_cast<std::uint32_t>(std::rand() % 100);
        char trace[64];
        char* end =
            put(put(put(put(trace, floor_probe::kLineEnd), "Iteracion: "), i), "   Numero: ");
        end = put(end, numero);
        char record[16];
        char* record_end = put(put(record, numero), floor_probe::kLineEnd);

        // The record first, then the line, as aleatorio does.
        const Clock::time_point start = Clock::now();
        if (!floor_probe::write_once(*file, record,
                                     static_cast<std::size_t>(record_end - record))) {
            return 1;
        }
        file_ns.push_back(since(start));
        const Clock::time_point middle = Clock::now();
        if (!floor_probe::write_once(output, trace, static_cast<std::size_t>(end - trace))) {
            return 1;
        }
        pipe_ns.push_back(since(middle));
        // No pause after the last sample: nothing is measured past it.
        if (i == veces) {
            break;
        }
        spin_one_second();
    }
    floor_probe::close_handle(*file);
    std::fputc('{', stderr);
    print_list("pipe_ns", pipe_ns, false);
    print_list("file_ns", file_ns, true);
    std::fputs("}\n", stderr);
    return 0;
}
