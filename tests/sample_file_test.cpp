#include "sample_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace aleatorio {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SampleFileTest : public testing::Test {
protected:
    std::string in_dir(const std::string& name) const { return (dir_.path() / name).string(); }

    TempDir dir_;
};

TEST_F(SampleFileTest, RecordsAreOnDiskBeforeTheClose) {
    std::ofstream archivo;
    ASSERT_TRUE(open_sample(archivo, in_dir("datos.csv")));
    EXPECT_TRUE(write_record(archivo, 0));
    EXPECT_EQ(contents(dir_.path() / "datos.csv"), "0\n");
    EXPECT_TRUE(write_record(archivo, 7));
    EXPECT_TRUE(write_record(archivo, 4294967295U));
    EXPECT_EQ(contents(dir_.path() / "datos.csv"), "0\n7\n4294967295\n");
    EXPECT_TRUE(close_sample(archivo));
    EXPECT_EQ(contents(dir_.path() / "datos.csv"), "0\n7\n4294967295\n");
}

TEST_F(SampleFileTest, OpenEmptiesAnExistingFile) {
    std::ofstream(in_dir("datos.csv")) << "1\n2\n3\n";
    std::ofstream archivo;
    ASSERT_TRUE(open_sample(archivo, in_dir("datos.csv")));
    EXPECT_EQ(contents(dir_.path() / "datos.csv"), "");
}

TEST_F(SampleFileTest, OpenRefusesNamesTheSystemCannotTake) {
    std::ofstream archivo;
    EXPECT_FALSE(open_sample(archivo, in_dir("no-such-folder/datos.csv")));
    EXPECT_FALSE(open_sample(archivo, in_dir(std::string(300, 'x') + ".csv")));
    EXPECT_FALSE(open_sample(archivo, in_dir("")));  // the folder itself
}

// The system would stop at the NUL and write "ab", a file the user never named.
TEST_F(SampleFileTest, OpenRefusesANameWithANulByte) {
    std::ofstream archivo;
    EXPECT_FALSE(open_sample(archivo, in_dir(std::string("ab\0cd", 5)) + ".csv"));
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

TEST_F(SampleFileTest, WriteOnAFullDiskFails) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    std::ofstream archivo;
    ASSERT_TRUE(open_sample(archivo, "/dev/full"));
    EXPECT_FALSE(write_record(archivo, 5));
}

}  // namespace
}  // namespace aleatorio
