#include "sample_file.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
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
    SampleFile archivo;
    ASSERT_TRUE(archivo.open(in_dir("datos.csv")));
    EXPECT_TRUE(archivo.write_record(0));
    EXPECT_EQ(dir_.read("datos.csv"), "0\n");
    EXPECT_TRUE(archivo.write_record(7));
    EXPECT_TRUE(archivo.write_record(4294967295U));
    EXPECT_EQ(dir_.read("datos.csv"), "0\n7\n4294967295\n");
    EXPECT_TRUE(archivo.close());
    EXPECT_EQ(dir_.read("datos.csv"), "0\n7\n4294967295\n");
}

TEST_F(SampleFileTest, OpenEmptiesAnExistingFile) {
    dir_.write("datos.csv", "1\n2\n3\n");
    SampleFile archivo;
    ASSERT_TRUE(archivo.open(in_dir("datos.csv")));
    EXPECT_EQ(dir_.read("datos.csv"), "");
}

TEST_F(SampleFileTest, OpenRefusesNamesTheSystemCannotTake) {
    SampleFile archivo;
    EXPECT_FALSE(archivo.open(in_dir("no-such-folder/datos.csv")));
    EXPECT_FALSE(archivo.open(in_dir(std::string(300, 'x') + ".csv")));
    EXPECT_FALSE(archivo.open(in_dir("")));  // the folder itself
    EXPECT_FALSE(archivo.write_record(5));
}

// The file is one run's while that run holds it: a second open of the name is refused and
// leaves the records alone; once the first is closed, the name opens again.
TEST_F(SampleFileTest, ANameInUseIsRefusedUntilItsRunCloses) {
    SampleFile primero;
    ASSERT_TRUE(primero.open(in_dir("datos.csv")));
    ASSERT_TRUE(primero.write_record(1));
    {
        SampleFile segundo;
        EXPECT_FALSE(segundo.open(in_dir("datos.csv")));
    }
    EXPECT_TRUE(primero.write_record(2));
    EXPECT_EQ(dir_.read("datos.csv"), "1\n2\n");
    ASSERT_TRUE(primero.close());

    SampleFile tercero;
    ASSERT_TRUE(tercero.open(in_dir("datos.csv")));
    EXPECT_EQ(dir_.read("datos.csv"), "");
}

// A device the name leads to is written as it is: it has nothing to empty and cannot be cut.
TEST_F(SampleFileTest, WriteOnAFullDiskFails) {
    NEEDS(fs::exists("/dev/full"), "/dev/full, a device that is always full");
    fs::create_symlink("/dev/full", in_dir("datos.csv"));
    SampleFile archivo;
    ASSERT_TRUE(archivo.open(in_dir("datos.csv")));
    EXPECT_FALSE(archivo.write_record(5));
    EXPECT_FALSE(archivo.write_record(6));
}

// Holds the process to a file size limit, with the signal that would end it ignored, so that
// the write crossing the limit writes what fits and then fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &old_) != 0 || old_.rlim_max < bytes) {
            throw std::runtime_error("no file size limit of " + std::to_string(bytes) + " bytes");
        }
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            static_cast<void>(std::signal(SIGXFSZ, old_handler_));
            throw std::runtime_error("setrlimit failed");
        }
    }
    ~FileSizeLimit() {
        static_cast<void>(setrlimit(RLIMIT_FSIZE, &old_));
        static_cast<void>(std::signal(SIGXFSZ, old_handler_));
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

// A record that fits only in part is taken back out: the file holds whole records only, and
// takes nothing more after it.
TEST_F(SampleFileTest, ARecordCutShortIsTakenBackOut) {
    SampleFile archivo;
    ASSERT_TRUE(archivo.open(in_dir("datos.csv")));
    {
        const FileSizeLimit limit(30);  // two records of 11 bytes, and 8 of the third
        EXPECT_TRUE(archivo.write_record(4294967295U));
        EXPECT_TRUE(archivo.write_record(4294967295U));
        EXPECT_FALSE(archivo.write_record(4294967295U));
    }
    EXPECT_FALSE(archivo.write_record(7));
    EXPECT_TRUE(archivo.close());
    EXPECT_EQ(dir_.read("datos.csv"), "4294967295\n4294967295\n");
}

}  // namespace
}  // namespace aleatorio
