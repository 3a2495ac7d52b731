#include "NumberFormat.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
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

INSTANTIATE_TEST_SUITE_P(
    Table, StrToInt32Test,
    ::testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{"-7", -7}, IntCase{"+7", 7},
                      IntCase{"007", 7}, IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                      IntCase{"99999999999999999999", std::nullopt}, IntCase{"", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{" 5", std::nullopt}, IntCase{"5 ", std::nullopt},
                      IntCase{"0x10", std::nullopt}, IntCase{"1.5", std::nullopt},
                      IntCase{"1e3", std::nullopt}, IntCase{"x7", std::nullopt}));

TEST(StrToUInt32, CoversTheUnsignedRangeOnly)
{
    EXPECT_EQ(StrToUInt32("4294967295"), 4294967295u);
    EXPECT_EQ(StrToUInt32("+5"), 5u);
    EXPECT_THROW(StrToUInt32("4294967296"), ConversionError);
    EXPECT_THROW(StrToUInt32("-1"), ConversionError);
    EXPECT_THROW(StrToUInt32("-0"), ConversionError);
    EXPECT_THROW(StrToUInt32("+-1"), ConversionError);
}

class ParseInt32HeldTest : public ::testing::TestWithParam<IntCase>
{
};

// A whole number beyond 32 bits reads as the nearest limit, so that a range
// check refuses it; it never wraps and never turns into "no number".
TEST_P(ParseInt32HeldTest, HoldsWholeNumbersAtTheLimits)
{
    EXPECT_EQ(ParseInt32Held(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, ParseInt32HeldTest,
                         ::testing::Values(IntCase{"14", 14}, IntCase{"-3", -3}, IntCase{"+3", 3},
                                           IntCase{"2147483648", INT32_MAX}, IntCase{"4294967297", INT32_MAX},
                                           IntCase{"+99999999999999999999999", INT32_MAX},
                                           IntCase{"-2147483649", INT32_MIN},
                                           IntCase{"-99999999999999999999999", INT32_MIN},
                                           IntCase{"", std::nullopt}, IntCase{"+", std::nullopt},
                                           IntCase{"99999999999999999999x", std::nullopt},
                                           IntCase{"1.5", std::nullopt}, IntCase{" 1", std::nullopt},
                                           IntCase{"+-1", std::nullopt}));

TEST(ParseFloat, ReadsOnlyFiniteDecimalNumbers)
{
    EXPECT_EQ(ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(ParseFloat("+2.5e-1"), 0.25f);
    EXPECT_EQ(ParseFloat(".5"), 0.5f);
    for (const char* text : {"", "inf", "nan", "0x1p3", "1e39", "1,5", " 1", "1.5 ", "e5", "1e"})
        EXPECT_FALSE(ParseFloat(text).has_value()) << text;
}

TEST(TrimmedBlanks, LeavesOnlyTheTextBetweenBlanks)
{
    EXPECT_EQ(ParseInt32(TrimmedBlanks(" \t12\r\n")), 12);
    EXPECT_EQ(TrimmedBlanks("  "), "");
    EXPECT_EQ(TrimmedBlanks("a b"), "a b");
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
