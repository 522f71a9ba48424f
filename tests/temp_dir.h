// A fresh folder for one test, removed with everything in it when the test ends.
#ifndef ALEATORIO_TESTS_TEMP_DIR_H
#define ALEATORIO_TESTS_TEMP_DIR_H

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): POSIX mkdtemp lives here
#include <string>
#include <system_error>

class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "aleatorio-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed for " + pattern);
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

#endif  // ALEATORIO_TESTS_TEMP_DIR_H
