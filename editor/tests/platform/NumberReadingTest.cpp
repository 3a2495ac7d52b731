#include "KsConvert.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct IntCase
{
    const char* text;
    std::optional<int32_t> value; // none: the conversion must fail
};

class StrToInt32Test : public ::testing::TestWithParam<IntCase>
{
};

TEST_P(StrToInt32Test, ConvertsOnlyStrictDecimals)
{
    const IntCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt32(QString::fromUtf8(c.text)), *c.value);
    } else {
        EXPECT_THROW(StrToInt32(QString::fromUtf8(c.text)), ConversionError);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StrToInt32Test,
                         ::testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{"-7", -7},
                                           IntCase{"+7", 7}, IntCase{"007", 7},
                                           IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", INT32_MIN},
                                           IntCase{"2147483648", std::nullopt},
                                           IntCase{"-2147483649", std::nullopt},
                                           IntCase{"99999999999999999999", std::nullopt},
                                           IntCase{"", std::nullopt}, IntCase{"-", std::nullopt},
                                           IntCase{" 5", std::nullopt}, IntCase{"5 ", std::nullopt},
                                           IntCase{"0x10", std::nullopt}, IntCase{"1.5", std::nullopt},
                                           IntCase{"1e3", std::nullopt}, IntCase{"x7", std::nullopt}));

TEST(StrToUInt32, CoversTheUnsignedRangeOnly)
{
    EXPECT_EQ(StrToUInt32("4294967295"), 4294967295u);
    EXPECT_THROW(StrToUInt32("4294967296"), ConversionError);
    EXPECT_THROW(StrToUInt32("-1"), ConversionError);
}

TEST(StrToInt32, MessageNamesTheText)
{
    try {
        StrToInt32("abc");
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_NE(std::string(error.what()).find("'abc'"), std::string::npos);
    }
}

TEST(TrimBlanks, RemovesControlCharactersAndBlanksAtBothEndsOnly)
{
    EXPECT_EQ(TrimBlanks("\t5\n"), "5");
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks(" \r\n"), "");
    EXPECT_EQ(TrimBlanks(QString::fromUtf8("\u00A0x")), QString::fromUtf8("\u00A0x"));
}

} // namespace
