#include "sample_file.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "needs.h"
#include "temp_dir.h"

namespace aleatorio {
namespace {

namespace fs = std::filesystem;

class SampleFileTest : public testing::Test {
protected:
    fs::path in_dir(const std::string& name) const { return dir_.path() / name; }

    TempDir dir_;
};

TEST_F(SampleFileTest, RecordsAreOnDiskBeforeTheClose) {
    std::ofstream archivo;
    ASSERT_TRUE(open_sample(archivo, in_dir("datos.csv")));
    EXPECT_TRUE(write_record(archivo, 0));
    EXPECT_EQ(dir_.read("datos.csv"), "0\n");
    EXPECT_TRUE(write_record(archivo, 7));
    EXPECT_TRUE(write_record(archivo, 4294967295U));
    EXPECT_EQ(dir_.read("datos.csv"), "0\n7\n4294967295\n");
    EXPECT_TRUE(close_sample(archivo));
    EXPECT_EQ(dir_.read("datos.csv"), "0\n7\n4294967295\n");
}

TEST_F(SampleFileTest, OpenEmptiesAnExistingFile) {
    dir_.write("datos.csv", "1\n2\n3\n");
    std::ofstream archivo;
    ASSERT_TRUE(open_sample(archivo, in_dir("datos.csv")));
    EXPECT_EQ(dir_.read("datos.csv"), "");
}

TEST_F(SampleFileTest, OpenRefusesNamesTheSystemCannotTake) {
    std::ofstream archivo;
    EXPECT_FALSE(open_sample(archivo, in_dir("no-such-folder/datos.csv")));
    EXPECT_FALSE(open_sample(archivo, in_dir(std::string(300, 'x') + ".csv")));
    EXPECT_FALSE(open_sample(archivo, in_dir("")));  // the folder itself
}

TEST_F(SampleFileTest, WriteOnAFullDiskFails) {
    NEEDS(fs::exists("/dev/full"), "/dev/full, a device that is always full");
    std::ofstream archivo;
    ASSERT_TRUE(open_sample(archivo, "/dev/full"));
    EXPECT_FALSE(write_record(archivo, 5));
}

}  // namespace
}  // namespace aleatorio
