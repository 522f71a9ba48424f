// A fresh folder for one test, removed with everything in it when the test ends, and the reads
// and writes of whole files that the tests make in it.
#ifndef ALEATORIO_TESTS_TEMP_DIR_H
#define ALEATORIO_TESTS_TEMP_DIR_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): POSIX mkdtemp lives here
#include <string>
#include <system_error>

// contents: the bytes of the file at path, as they are on disk; empty when there is none.
inline std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

    // read: the bytes of the file name in the folder.
    std::string read(const std::filesystem::path& name) const { return contents(path_ / name); }
    // write: makes the file name in the folder hold exactly content.
    void write(const std::filesystem::path& name, const std::string& content) const {
        std::ofstream(path_ / name, std::ios::binary) << content;
    }

private:
    std::filesystem::path path_;
};

#endif  // ALEATORIO_TESTS_TEMP_DIR_H
