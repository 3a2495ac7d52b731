/*
 * Tests the text readers of NumberFormat.h against tables of inputs, each reader either giving a
 * value, giving no value or throwing ConversionError. The parameterised suites share IntCase,
 * whose empty value means the text must be refused, and ReaderCase sends one text through four
 * readers at once so that their differing rules sit side by side in one row. Both ends of the
 * 32-bit ranges are tried, one past each limit included. The error messages are checked for naming
 * the text and for cutting a long one.
 */
#include "NumberFormat.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

namespace {

// One input text and what a reader must make of it; how a refusal shows (a throw or an empty
// optional) depends on the suite that uses the case.
struct IntCase
{
    const char* text;
    std::optional<int32_t> value; // none: the conversion must fail
};

class StrToInt32Test : public ::testing::TestWithParam<IntCase>
{
};

// With an expected value the conversion must equal it; without one, StrToInt32 must throw
// ConversionError and not return at all.
TEST_P(StrToInt32Test, ConvertsOnlyStrictDecimals)
{
    const IntCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt32(QString::fromUtf8(c.text)), *c.value);
    } else {
        EXPECT_THROW(StrToInt32(QString::fromUtf8(c.text)), ConversionError);
    }
}

// A single sign and leading zeros are taken, and INT32_MAX and INT32_MIN are read exactly, while
// one past either limit and a 20-digit number throw; empty text, a lone sign, blanks on either
// side, a hex prefix, a fraction, an exponent and a leading letter all throw, so the whole text
// must be a plain decimal.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToInt32Test,
    ::testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{"-7", -7}, IntCase{"+7", 7},
                      IntCase{"007", 7}, IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                      IntCase{"99999999999999999999", std::nullopt}, IntCase{"", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{" 5", std::nullopt}, IntCase{"5 ", std::nullopt},
                      IntCase{"0x10", std::nullopt}, IntCase{"1.5", std::nullopt},
                      IntCase{"1e3", std::nullopt}, IntCase{"x7", std::nullopt}));

// 4294967295 is the largest value taken and one more throws; any minus sign throws, even on "-0",
// and "+-1" shows only one sign is allowed.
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
    // The text is streamed after the check so that a failing row names its input.
    EXPECT_EQ(ParseInt32Held(GetParam().text), GetParam().value) << GetParam().text;
}

// Overflow holds at the limit however far it goes: one past INT32_MAX, a value past 32 unsigned
// bits and a 23-digit number with a plus all give INT32_MAX, and the negatives give INT32_MIN;
// "99999999999999999999x" still gives no value, so a text is held only when all of it is a number.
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

class ParseWholeInRangeTest : public ::testing::TestWithParam<IntCase>
{
};

// A whole number from 0 to 14, the text being nothing but the number.
TEST_P(ParseWholeInRangeTest, TakesOnlyWholeNumbersWithinTheRange)
{
    // The bounds 0 and 14 are both inclusive, as the rows "0" and "14" show.
    EXPECT_EQ(ParseWholeInRange(QString::fromUtf8(GetParam().text), 0, 14), GetParam().value)
        << GetParam().text;
}

// 4294967308 is 2^32 + 12, so a reader that wrapped at 32 bits would get 12, which lies in the
// range; the row requires no value. A sign, leading zeros and nothing else around the digits are
// accepted; trailing words, fractions, commas, exponents and a leading blank are all refused.
INSTANTIATE_TEST_SUITE_P(Table, ParseWholeInRangeTest,
                         ::testing::Values(IntCase{"0", 0}, IntCase{"14", 14}, IntCase{"+12", 12},
                                           IntCase{"012", 12}, IntCase{"15", std::nullopt},
                                           IntCase{"-1", std::nullopt}, IntCase{"4294967308", std::nullopt},
                                           IntCase{"", std::nullopt}, IntCase{"12.0", std::nullopt},
                                           IntCase{"12x", std::nullopt}, IntCase{"0x12", std::nullopt},
                                           IntCase{"12,0", std::nullopt}, IntCase{"1e1", std::nullopt},
                                           IntCase{" 12", std::nullopt}, IntCase{"3 DROP", std::nullopt},
                                           IntCase{"\xd9\xa1\xd9\xa2", std::nullopt}));

// Results are compared with float literals; "1e39" lies beyond the float range and is refused, as
// are infinities, NaN, hex floats, a comma, blanks and an exponent with no digits on one side,
// while ".5" with no leading digit is taken.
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
    // ParseInt32 itself refuses blanks (the " 7" row below), so this reads only because tabs, CR
    // and LF are trimmed from both ends.
    EXPECT_EQ(ParseInt32(TrimmedBlanks(" \t12\r\n")), 12);
    EXPECT_EQ(TrimmedBlanks("  "), "");
    EXPECT_EQ(TrimmedBlanks("a b"), "a b");
}

TEST(StrToInt32, MessageNamesTheText)
{
    // FAIL after the call reports a missing throw; the message must quote the text in single
    // quotes.
    try {
        StrToInt32("abc");
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_NE(std::string(error.what()).find("'abc'"), std::string::npos);
    }
}

// One outside text through each reader: the strict whole number of files,
// the whole number of settings and typed text (blanks around it mean
// nothing), the double of the canvas's properties and a group of the port
// settings text. None takes grouping, "nan", "inf", a prefix or a number
// beyond its range.
struct ReaderCase
{
    const char* text;
    // Expected results, in order, of ParseInt32, ParseInteger, StrToDouble and ParseHexGroup; an
    // empty one means that reader refuses the text, StrToDouble by throwing.
    std::optional<int32_t> strict;
    std::optional<int32_t> trimmed;
    std::optional<double> decimal;
    std::optional<uint32_t> hexGroup;
};

// Lets googletest name a failing row by its quoted text instead of dumping the struct's bytes.
void PrintTo(const ReaderCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class OutsideTextTest : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(OutsideTextTest, EachReaderTakesOnlyItsOwnForm)
{
    const ReaderCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // ParseInt32 and ParseHexGroup take the raw text; ParseInteger and StrToDouble take the
    // QString made from it.
    EXPECT_EQ(ParseInt32(c.text), c.strict);
    EXPECT_EQ(ParseInteger(text), c.trimmed);
    if (c.decimal) {
        EXPECT_EQ(StrToDouble(text), *c.decimal);
    } else {
        try {
            StrToDouble(text);
            ADD_FAILURE() << "read as a double";
        } catch (const ConversionError& error) {
            // The refusal message has this exact form, the text quoted in single quotes.
            EXPECT_EQ(error.what(), "'" + std::string(c.text) + "' is not a valid floating point value");
        }
    }
    EXPECT_EQ(ParseHexGroup(c.text), c.hexGroup);
}

// Short name for an empty result, to keep the table rows narrow.
constexpr std::nullopt_t no = std::nullopt;

// "1e3" is both the double 1000 and the hex group 0x1E3, and "1e999" is a hex group but not a
// finite double; "100000000" has nine digits, so it is no hex group though every decimal reader
// takes it; "2147483648" is beyond int32 yet a valid double; signs are never part of a hex group.
INSTANTIATE_TEST_SUITE_P(
    Table, OutsideTextTest,
    ::testing::Values(ReaderCase{"7", 7, 7, 7.0, 7u}, ReaderCase{"+5", 5, 5, 5.0, no},
                      ReaderCase{"-12", -12, -12, -12.0, no}, ReaderCase{" 7 ", no, 7, no, no},
                      ReaderCase{"\t7", no, 7, no, no}, ReaderCase{"1,000", no, no, no, no},
                      ReaderCase{"1 000", no, no, no, no}, ReaderCase{"1.5", no, no, 1.5, no},
                      ReaderCase{"1,5", no, no, no, no}, ReaderCase{"-2.5e-1", no, no, -0.25, no},
                      ReaderCase{"1e3", no, no, 1000.0, 0x1E3u}, ReaderCase{"nan", no, no, no, no},
                      ReaderCase{"inf", no, no, no, no}, ReaderCase{"-inf", no, no, no, no},
                      ReaderCase{"infinity", no, no, no, no}, ReaderCase{"0x1F", no, no, no, no},
                      ReaderCase{"1F", no, no, no, 0x1Fu}, ReaderCase{"ff", no, no, no, 0xFFu},
                      ReaderCase{"FFFFFF80", no, no, no, 0xFFFFFF80u},
                      ReaderCase{"100000000", 100000000, 100000000, 1e8, no},
                      ReaderCase{"2147483648", no, no, 2147483648.0, no},
                      ReaderCase{"-2147483649", no, no, -2147483649.0, no},
                      ReaderCase{"1e999", no, no, no, 0x1E999u}, ReaderCase{"-1e999", no, no, no, no},
                      ReaderCase{"", no, no, no, no}, ReaderCase{"+", no, no, no, no},
                      ReaderCase{"-", no, no, no, no}, ReaderCase{"\u0663", no, no, no, no},
                      ReaderCase{"\uFF17", no, no, no, no}));

TEST(StrToDouble, ReadsBackEveryFiniteDoubleAsTheCanvasWritesIt)
{
    // Each value is written in the shortest form that reads back to it, and StrToDouble must
    // return that same value; the list spans subnormals, the smallest positive double and the
    // largest finite one.
    for (double value :
         {0.1, -0.0, 1e-310, 4.9406564584124654e-324, 1.7976931348623157e308, -2.0 / 3.0, 12345.0})
        EXPECT_EQ(StrToDouble(QString::number(value, 'g', QLocale::FloatingPointShortest)), value) << value;
}

TEST(StrToDouble, MessageCutsALongText)
{
    try {
        // A text of 101 characters: the message keeps only its first 40 and marks the cut with
        // "...".
        StrToDouble(QString(100, u'9') + u'x');
        FAIL() << "no error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.what(), "'" + std::string(40, '9') + "...' is not a valid floating point value");
    }
}

TEST(ParseDigits, TakesOnlyDigitsOfItsBase)
{
    // In base 8 leading zeros are fine and the digit 8 is refused; signs, blanks, empty text and a
    // prefix are refused too, as is base 1.
    EXPECT_EQ(ParseDigits("0022", 8), 022u);
    EXPECT_EQ(ParseDigits("777", 8), 0777u);
    for (const char* text : {"8", "+22", "-1", " 22", "", "0o22"})
        EXPECT_FALSE(ParseDigits(text, 8).has_value()) << text;
    EXPECT_FALSE(ParseDigits("1", 1).has_value()) << "no such base";
    EXPECT_EQ(ParseHexGroup("00000000"), 0u);
    // Nine digits are refused even when their value would fit in 32 bits, so a group is at most
    // eight digits.
    EXPECT_FALSE(ParseHexGroup("000000001").has_value()) << "nine digits are no group";
    EXPECT_FALSE(ParseHexGroup("100000000").has_value());
}

TEST(ParseIntegerHeld, HoldsATrimmedNumberBeyond32BitsAtTheLimit)
{
    // Blanks at both ends are trimmed first, then a value beyond 32 bits is held at the nearer
    // limit; a blank inside the number still gives no value.
    EXPECT_EQ(ParseIntegerHeld(u" -99999999999 "), INT32_MIN);
    EXPECT_EQ(ParseIntegerHeld(u"99999999999"), INT32_MAX);
    EXPECT_EQ(ParseIntegerHeld(u" 3\n"), 3);
    EXPECT_FALSE(ParseIntegerHeld(u"3 4").has_value());
}

TEST(TrimBlanks, RemovesControlCharactersAndBlanksAtBothEndsOnly)
{
    EXPECT_EQ(TrimBlanks("\t5\n"), "5");
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks(" \r\n"), "");
    // A U+00A0 character at the start is kept, so only control characters and plain spaces count
    // as blanks here.
    EXPECT_EQ(TrimBlanks(QString::fromUtf8("\u00A0x")), QString::fromUtf8("\u00A0x"));
}

} // namespace
