#include "file_name.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

struct NameCase {
    std::string word;
    bool opened;  // whether the system is given the name to open
};

const NameCase kNames[] = {
    {"datos", true},
    {"a\xC3\xB1o", true},
    {"b\xF1os", true},
    {"nul", true},
    {"dir/con", true},
    {"datos:x", true},
    {"\xFF\xFE", true},
    // The suffix is appended even to a word that already ends in it.
    {"datos.csv", true},
    // The system would stop at the NUL and open "ab", a name the user never gave.
    {std::string("ab\0cd", 5), false},
};

// A name is bytes here: no code page, and no name is a device's or a stream's. The name opened
// and the name shown are the word and the suffix; a name refused is still shown as typed.
TEST(FileNameTest, IsTheWordAndTheSuffix) {
    for (const NameCase& name : kNames) {
        SCOPED_TRACE(testing::PrintToString(name.word));
        const FileName nombre = file_name(name.word);
        EXPECT_EQ(nombre.shown, name.word + ".csv");
        if (name.opened) {
            ASSERT_TRUE(nombre.path);
            EXPECT_EQ(nombre.path->native(), name.word + ".csv");
        } else {
            EXPECT_FALSE(nombre.path);
        }
    }
}

}  // namespace
}  // namespace aleatorio
