/*
 * Checks how the INI reader turns a key's text into a whole number: each case writes one value
 * under [Main], loads the file with TIniFile and reads it back under lower-case section and key
 * names, so the lookup must also ignore letter case.
 */
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sabrelune;

namespace {

struct IntegerCase
{
    const char* written;
    int read; // -99, the default, when the text is no 32-bit decimal number
};

class IniIntegers : public ::testing::TestWithParam<IntegerCase>
{
};

TEST_P(IniIntegers, AreDecimalWholeNumbersOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("s.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[Main]\nValue=") + GetParam().written + "\n");
    file.close();

    TIniFile ini;
    ASSERT_TRUE(ini.Load(path));
    // The default -99 is not the value of any case that parses, so a fallback can be told apart
    // from a number that was read.
    EXPECT_EQ(ini.ReadInteger("main", "value", -99), GetParam().read) << GetParam().written;
}

// The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
// Signs, leading zeros and outer blanks are accepted, while one past the maximum, empty text,
// trailing letters, fractions, hex, exponents, doubled signs and non-ASCII bytes all fall back to
// the default.
INSTANTIATE_TEST_SUITE_P(Table, IniIntegers,
                         ::testing::Values(IntegerCase{"42", 42}, IntegerCase{"-3", -3}, IntegerCase{"+7", 7},
                                           IntegerCase{"007", 7}, IntegerCase{"\t12 ", 12},
                                           IntegerCase{"2147483647", 2147483647},
                                           IntegerCase{"-2147483648", -2147483647 - 1},
                                           IntegerCase{"2147483648", -99}, IntegerCase{"", -99},
                                           IntegerCase{"4x", -99}, IntegerCase{"1.5", -99},
                                           IntegerCase{"0x10", -99}, IntegerCase{"1e3", -99},
                                           IntegerCase{"+-1", -99}, IntegerCase{"\xEF\xBC\x91", -99}));

} // namespace
