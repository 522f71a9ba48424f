// Checks that need something the machine may lack (a terminal emulator, a device, a locale).
// On a developer's machine such a check is skipped, saying what is missing; under CI (the CI
// variable set, as CI services and .ci/run set it) it fails instead: a check CI must run and
// cannot is not a check that passed.
#ifndef ALEATORIO_TESTS_NEEDS_H
#define ALEATORIO_TESTS_NEEDS_H

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

// in_ci: whether the tests run under CI: CI is set to anything but "", "0" or "false".
inline bool in_ci() {
    const char* ci = std::getenv("CI");
    if (ci == nullptr) {
        return false;
    }
    const std::string_view value = ci;
    return !value.empty() && value != "0" && value != "false";
}

// NEEDS: goes on when available holds; otherwise skips the test, or fails it under CI, saying
// what is missing. Only in a test body or SetUp, since it returns from there.
#define NEEDS(available, what)                                               \
    do {                                                                     \
        if (!(available)) {                                                  \
            if (in_ci()) {                                                   \
                FAIL() << "missing: " << (what) << " (CI runs every check)"; \
            }                                                                \
            GTEST_SKIP() << "missing: " << (what);                           \
        }                                                                    \
    } while (false)

#endif  // ALEATORIO_TESTS_NEEDS_H
