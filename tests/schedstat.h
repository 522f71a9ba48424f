// The scheduler's account of a thread, as Linux keeps it: how long the thread has run on a
// processor, and how long it has waited in a queue for one. Together they keep up with the
// clock for a thread that spins, however loaded the machine is, where the time on a processor
// alone would not (with three other busy programs on its core, a spin gets a quarter of it).
// A thread asleep in the system demands next to nothing.
#ifndef ALEATORIO_TESTS_SCHEDSTAT_H
#define ALEATORIO_TESTS_SCHEDSTAT_H

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

// kOwnSchedstat: the account of the thread that reads it; also where a test looks to see
// whether the system keeps such accounts at all.
inline const std::filesystem::path kOwnSchedstat = "/proc/thread-self/schedstat";

// demanded: the thread's time on a processor and in a queue for one, read from its schedstat
// file (/proc/PID/task/TID/schedstat): its first two fields, in nanoseconds. Nothing when the
// file cannot be read, as once its thread has ended.
inline std::optional<std::chrono::nanoseconds> demanded(const std::filesystem::path& schedstat) {
    std::ifstream in(schedstat);
    unsigned long long ran = 0;
    unsigned long long waited = 0;
    if (!(in >> ran >> waited)) {
        return std::nullopt;
    }
    return std::chrono::nanoseconds(ran + waited);
}

#endif  // ALEATORIO_TESTS_SCHEDSTAT_H
