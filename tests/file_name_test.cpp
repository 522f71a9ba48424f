#include "file_name.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

struct DeviceCase {
    const wchar_t* name;
    bool device;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::wstring(c.name));
}

class DeviceNameTest : public testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceNameTest, TellsADeviceFromAFile) {
    EXPECT_EQ(is_device_name(GetParam().name), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeviceNameTest,
    testing::Values(DeviceCase{L"nul.csv", true}, DeviceCase{L"NUL.csv", true},
                    DeviceCase{L"Con.csv", true}, DeviceCase{L"prn.csv", true},
                    DeviceCase{L"aux.csv", true}, DeviceCase{L"com0.csv", true},
                    DeviceCase{L"COM9.csv", true}, DeviceCase{L"lpt1.csv", true},
                    DeviceCase{L"com1.csv", true}, DeviceCase{L"Lpt9.csv", true},
                    DeviceCase{L"com\u00B9.csv", true}, DeviceCase{L"LPT\u00B3.csv", true},
                    DeviceCase{L"conin$.csv", true}, DeviceCase{L"CONOUT$.csv", true},
                    DeviceCase{L"nul", true}, DeviceCase{L"nul.datos.csv", true},
                    DeviceCase{L"nul  .csv", true}, DeviceCase{L"dir\\nul.csv", true},
                    DeviceCase{L"a/b/aux.csv", true}, DeviceCase{L"c:nul.csv", true},
                    DeviceCase{L"C:\\datos\\con.csv", true}, DeviceCase{L"nul:.csv", true},
                    DeviceCase{L"nulo.csv", false}, DeviceCase{L"com10.csv", false},
                    DeviceCase{L"auxiliar.csv", false}, DeviceCase{L"lpt.csv", false},
                    DeviceCase{L"com\u00B4.csv", false}, DeviceCase{L" nul.csv", false},
                    DeviceCase{L"nul/datos.csv", false}, DeviceCase{L"conin.csv", false},
                    DeviceCase{L"conout$$.csv", false}, DeviceCase{L".csv", false},
                    DeviceCase{L"", false}, DeviceCase{L"dat\u00F1os.csv", false}));

// Past a namespace prefix, a drive, UNC or a volume begins a file's name, held to the rule;
// anything else there names a device, whatever it is called.
INSTANTIATE_TEST_SUITE_P(
    NamespacePrefixes, DeviceNameTest,
    testing::Values(
        DeviceCase{L"\\\\?\\C:\\datos.csv", false}, DeviceCase{L"//?/c:/datos.csv", false},
        DeviceCase{L"\\??\\C:\\datos.csv", false}, DeviceCase{L"\\\\.\\C:\\datos.csv", false},
        DeviceCase{L"/\\?/C:\\datos.csv", false},
        DeviceCase{L"\\\\?\\UNC\\srv\\share\\datos.csv", false},
        DeviceCase{L"\\\\?\\unc/srv/share/datos.csv", false},
        DeviceCase{L"\\\\?\\Volume{1b3b1146-4076-11e1-84aa-806e6f6e6963}\\datos.csv", false},
        DeviceCase{L"\\\\?\\C:\\datos\\nul.csv", true},
        DeviceCase{L"\\\\?\\UNC\\srv\\share\\con.csv", true},
        DeviceCase{L"\\\\.\\NUL\\x.csv", true}, DeviceCase{L"\\\\.\\nul.csv", true},
        DeviceCase{L"\\\\.\\pipe\\x.csv", true}, DeviceCase{L"//./pipe/x.csv", true},
        DeviceCase{L"\\??\\GLOBALROOT\\Device\\HarddiskVolume1\\datos.csv", true},
        DeviceCase{L"\\\\?\\C:datos.csv", true}, DeviceCase{L"\\\\?\\C:", true},
        DeviceCase{L"\\\\?\\UNC", true}, DeviceCase{L"\\\\?\\Volume{x.csv", true},
        DeviceCase{L"\\\\?\\Volume{x}.csv", true}, DeviceCase{L"\\\\?\\", true}));

struct StreamCase {
    const wchar_t* name;
    bool stream;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::wstring(c.name));
}

class StreamNameTest : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamNameTest, TellsAStreamFromAFile) {
    EXPECT_EQ(is_stream_name(GetParam().name), GetParam().stream);
}

INSTANTIATE_TEST_SUITE_P(
    Names, StreamNameTest,
    testing::Values(StreamCase{L"datos:x.csv", true}, StreamCase{L"datos:.csv", true},
                    StreamCase{L":x.csv", true}, StreamCase{L"dir\\datos:x.csv", true},
                    StreamCase{L"c:datos:x.csv", true}, StreamCase{L"cd:datos.csv", true},
                    StreamCase{L"1:datos.csv", true}, StreamCase{L"\u00F1:datos.csv", true},
                    StreamCase{L"c:datos.csv", false}, StreamCase{L"Z:\\datos.csv", false},
                    StreamCase{L"datos\uFF1Ax.csv", false}, StreamCase{L"datos.csv", false},
                    StreamCase{L"", false}));

// The drive after a namespace prefix is a drive as at the start of a name.
INSTANTIATE_TEST_SUITE_P(NamespacePrefixes, StreamNameTest,
                         testing::Values(StreamCase{L"\\\\?\\C:\\datos.csv", false},
                                         StreamCase{L"//?/C:/datos.csv", false},
                                         StreamCase{L"\\??\\c:\\datos.csv", false},
                                         StreamCase{L"\\\\.\\C:\\datos.csv", false},
                                         StreamCase{L"\\\\?\\UNC\\srv\\share\\datos.csv", false},
                                         StreamCase{L"\\\\?\\C:\\datos:x.csv", true},
                                         StreamCase{L"\\\\?\\C:\\d\\C:\\datos.csv", true},
                                         StreamCase{L"\\\\?\\UNC\\c:\\datos.csv", true},
                                         StreamCase{L"\\\\?\\UNC\\srv\\share\\datos:x.csv", true},
                                         StreamCase{L"\\\\.\\pipe\\a:b.csv", true}));

// A name is bytes here: no code page, and no name is a device's or a stream's.
TEST(FileNameTest, PassesTheBytesThrough) {
    for (const std::string word :
         {"datos", "a\xC3\xB1o", "b\xF1os", "nul", "dir/con", "datos:x", "\xFF\xFE"}) {
        const FileName nombre = file_name(word);
        ASSERT_TRUE(nombre.path) << word;
        EXPECT_EQ(nombre.path->native(), word + ".csv");
        EXPECT_EQ(nombre.shown, word + ".csv");
    }
}

TEST(FileNameTest, AppendsTheSuffixEvenToAWordEndingInIt) {
    EXPECT_EQ(file_name("datos.csv").shown, "datos.csv.csv");
}

// The system would stop at the NUL and open "ab", a name the user never gave; the message
// still shows the name as typed.
TEST(FileNameTest, RefusesANulByte) {
    const FileName nombre = file_name(std::string("ab\0cd", 5));
    EXPECT_FALSE(nombre.path);
    EXPECT_EQ(nombre.shown, std::string("ab\0cd.csv", 9));
}

}  // namespace
}  // namespace aleatorio
