#include "file_name.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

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
