#include "windows_names.h"

#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

struct NameCase {
    const wchar_t* name;
    bool device;
    bool stream;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::wstring(c.name));
}

class WindowsNameTest : public testing::TestWithParam<NameCase> {};

// Each rule on every name: a name one rule refuses is often one the other must let through.
TEST_P(WindowsNameTest, TellsADeviceAndAStreamFromAFile) {
    EXPECT_EQ(is_device_name(GetParam().name), GetParam().device);
    EXPECT_EQ(is_stream_name(GetParam().name), GetParam().stream);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsNameTest,
    testing::Values(
        // Devices, in any case, with any extension, folder or drive before them.
        NameCase{L"nul.csv", true, false}, NameCase{L"NUL.csv", true, false},
        NameCase{L"Con.csv", true, false}, NameCase{L"prn.csv", true, false},
        NameCase{L"aux.csv", true, false}, NameCase{L"com0.csv", true, false},
        NameCase{L"COM9.csv", true, false}, NameCase{L"lpt1.csv", true, false},
        NameCase{L"com1.csv", true, false}, NameCase{L"Lpt9.csv", true, false},
        NameCase{L"com\u00B9.csv", true, false}, NameCase{L"LPT\u00B3.csv", true, false},
        NameCase{L"COM\u00B2.csv", true, false}, NameCase{L"lpt\u00B2.csv", true, false},
        NameCase{L"conin$.csv", true, false}, NameCase{L"CONOUT$.csv", true, false},
        NameCase{L"nul", true, false}, NameCase{L"nul.datos.csv", true, false},
        NameCase{L"nul  .csv", true, false}, NameCase{L"dir\\nul.csv", true, false},
        NameCase{L"a/b/aux.csv", true, false}, NameCase{L"c:nul.csv", true, false},
        NameCase{L"C:\\datos\\con.csv", true, false}, NameCase{L"nul:.csv", true, true},
        // Names that come near a device's, and are files.
        NameCase{L"nulo.csv", false, false}, NameCase{L"com10.csv", false, false},
        NameCase{L"auxiliar.csv", false, false}, NameCase{L"lpt.csv", false, false},
        NameCase{L"com\u00B4.csv", false, false}, NameCase{L" nul.csv", false, false},
        NameCase{L"nul/datos.csv", false, false}, NameCase{L"conin.csv", false, false},
        NameCase{L"conout$$.csv", false, false}, NameCase{L".csv", false, false},
        NameCase{L"", false, false}, NameCase{L"dat\u00F1os.csv", false, false},
        // A colon but a drive's makes a stream.
        NameCase{L"datos:x.csv", false, true}, NameCase{L"datos:.csv", false, true},
        NameCase{L":x.csv", false, true}, NameCase{L"dir\\datos:x.csv", false, true},
        NameCase{L"c:datos:x.csv", false, true}, NameCase{L"cd:datos.csv", false, true},
        NameCase{L"1:datos.csv", false, true}, NameCase{L"\u00F1:datos.csv", false, true},
        // A drive's colon, and one that only looks like a colon, do not.
        NameCase{L"c:datos.csv", false, false}, NameCase{L"Z:\\datos.csv", false, false},
        NameCase{L"datos\uFF1Ax.csv", false, false}, NameCase{L"datos.csv", false, false},
        // Past a namespace prefix, a drive, UNC or a volume begins a file's name, held to both
        // rules; anything else there names a device, whatever it is called.
        NameCase{L"\\\\?\\C:\\datos.csv", false, false},
        NameCase{L"//?/c:/datos.csv", false, false}, NameCase{L"\\??\\C:\\datos.csv", false, false},
        NameCase{L"\\\\.\\C:\\datos.csv", false, false},
        NameCase{L"/\\?/C:\\datos.csv", false, false},
        NameCase{L"\\\\?\\UNC\\srv\\share\\datos.csv", false, false},
        NameCase{L"\\\\?\\unc/srv/share/datos.csv", false, false},
        NameCase{L"\\\\?\\Volume{1b3b1146-4076-11e1-84aa-806e6f6e6963}\\datos.csv", false, false},
        NameCase{L"\\\\?\\C:\\datos\\nul.csv", true, false},
        NameCase{L"\\\\?\\UNC\\srv\\share\\con.csv", true, false},
        NameCase{L"\\\\.\\NUL\\x.csv", true, false}, NameCase{L"\\\\.\\nul.csv", true, false},
        NameCase{L"\\\\.\\pipe\\x.csv", true, false}, NameCase{L"//./pipe/x.csv", true, false},
        NameCase{L"\\??\\GLOBALROOT\\Device\\HarddiskVolume1\\datos.csv", true, false},
        NameCase{L"\\\\?\\C:datos.csv", true, true}, NameCase{L"\\\\?\\C:", true, true},
        NameCase{L"\\\\?\\UNC", true, false}, NameCase{L"\\\\?\\Volume{x.csv", true, false},
        NameCase{L"\\\\?\\Volume{x}.csv", true, false}, NameCase{L"\\\\?\\", true, false},
        NameCase{L"//?/C:/datos.csv", false, false}, NameCase{L"\\??\\c:\\datos.csv", false, false},
        NameCase{L"\\\\?\\C:\\datos:x.csv", false, true},
        NameCase{L"\\\\?\\C:\\d\\C:\\datos.csv", false, true},
        NameCase{L"\\\\?\\UNC\\c:\\datos.csv", false, true},
        NameCase{L"\\\\?\\UNC\\srv\\share\\datos:x.csv", false, true},
        NameCase{L"\\\\.\\pipe\\a:b.csv", true, true},
        // Past a prefix the system tidies, a part that could climb to the prefix itself makes
        // a device's name: "." or "..", an empty part, one of dots and spaces that tidying may
        // turn into either, whatever begins the name and however the prefix is spelt.
        NameCase{L"\\\\.\\C:\\..\\pipe\\x.csv", true, false},
        NameCase{L"//./C:/../pipe/x.csv", true, false},
        NameCase{L"//?/C:/../pipe/x.csv", true, false},
        NameCase{L"\\\\?/C:/../pipe/x.csv", true, false},
        NameCase{L"/\\.\\C:\\..\\pipe\\x.csv", true, false},
        NameCase{L"/?\?/C:/../pipe/x.csv", true, false},
        NameCase{L"\\\\.\\C:\\t\\..\\..\\pipe\\x.csv", true, false},
        NameCase{L"\\\\.\\Q:\\..\\pipe\\x.csv", true, false},
        NameCase{L"\\\\.\\UNC\\..\\pipe\\x.csv", true, false},
        NameCase{L"\\\\.\\Volume{1}\\..\\pipe\\x.csv", true, false},
        NameCase{L"\\\\.\\C:\\..\\NUL\\x.csv", true, false},
        NameCase{L"\\\\.\\C:\\\\..\\pipe\\x.csv", true, false},
        NameCase{L"\\\\.\\C:\\datos\\\\x.csv", true, false},
        NameCase{L"\\\\.\\\\C:\\datos.csv", true, true},
        NameCase{L"\\\\.\\C:\\.\\datos.csv", true, false},
        NameCase{L"\\\\.\\C:\\...\\pipe\\x.csv", true, false},
        NameCase{L"\\\\.\\C:\\.. \\pipe\\x.csv", true, false},
        NameCase{L"\\\\.\\C:\\..\\datos:x.csv", true, true},
        // Dots inside a part are a name's; \\?\ and \??\ as written reach the system untouched,
        // their ".." a name that opens nothing; and without a prefix the top is the drive.
        NameCase{L"\\\\.\\C:\\..datos\\x.csv", false, false},
        NameCase{L"\\\\.\\C:\\datos.\\.x.csv", false, false},
        NameCase{L"\\\\?\\C:\\..\\pipe\\x.csv", false, false},
        NameCase{L"\\??\\C:\\..\\pipe\\x.csv", false, false},
        NameCase{L"\\\\?\\C:\\datos\\\\x.csv", false, false},
        NameCase{L"..\\pipe\\x.csv", false, false},
        NameCase{L"C:\\..\\..\\pipe\\x.csv", false, false}, NameCase{L"./datos.csv", false, false},
        NameCase{L"a\\\\b.csv", false, false},
        // A UNC name whose share is a server's pipes or mailslots, in any case and with the
        // trailing dots and spaces the system drops, or whose server or share is missing or
        // hidden behind dots, plain or past a prefix.
        NameCase{L"\\\\srv\\pipe\\x.csv", true, false}, NameCase{L"//srv/PIPE/x.csv", true, false},
        NameCase{L"\\\\?\\UNC\\srv\\pipe\\x.csv", true, false},
        NameCase{L"\\\\.\\UNC\\srv\\mailslot\\x.csv", true, false},
        NameCase{L"\\\\srv\\MailSlot\\x.csv", true, false},
        NameCase{L"\\\\srv\\pipe.\\x.csv", true, false},
        NameCase{L"\\\\srv\\pipe \\x.csv", true, false},
        NameCase{L"\\\\srv\\\\pipe\\x.csv", true, false},
        NameCase{L"\\\\\\srv\\pipe\\x.csv", true, false},
        NameCase{L"\\\\srv\\share\\..\\pipe\\x.csv", true, false},
        NameCase{L"\\\\?\\UNC\\srv\\\\pipe\\x.csv", true, false},
        NameCase{L"\\\\?\\UNC\\..\\pipe\\x.csv", true, false},
        NameCase{L"\\\\srv.csv", true, false},
        // A share, or a server, of another name is a file's, a pipe of that name inside it too.
        NameCase{L"\\\\srv\\share\\datos.csv", false, false},
        NameCase{L"\\\\srv\\pipes\\x.csv", false, false},
        NameCase{L"\\\\srv\\share\\pipe\\x.csv", false, false},
        NameCase{L"\\\\pipe\\share\\x.csv", false, false},
        NameCase{L"\\\\?\\UNC\\srv\\share\\pipe.csv", false, false}));

// A name opens its own file unless a rule says otherwise: each rule is wired in. Which names
// each rule takes is the table above.
TEST(WindowsFileNameTest, OpensItsOwnFileUnlessARuleTakesIt) {
    const std::pair<std::wstring, bool> kNames[] = {
        {L"datos.csv", true},
        {L"C:\\datos\\a\u00F1o.csv", true},
        {L"nul.csv", false},
        {L"datos:x.csv", false},
        // The system would stop at the NUL and open "ab", a name the user never gave.
        {std::wstring(L"ab\0cd.csv", 9), false},
    };
    for (const auto& [name, own] : kNames) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(opens_its_own_file(name), own);
    }
}

}  // namespace
}  // namespace aleatorio
