/*
 * Checks the number helpers through tables that pair an input with its expected text or value. The
 * program-side formatters and parsers write and read numbers with a point, and one test sets a
 * comma locale in both the C library and Qt to show they keep it. The typed and shown helpers
 * follow the QLocale they are given instead. A round-trip test checks that shown values read back
 * in seven locales.
 */
#include "NumberFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <stdexcept>
#include <string>

TEST(NumberFormat, GeneralFormHasUpTo15SignificantDigits)
{
    // 0.1f widened is 0.10000000149011612, shown to 15 significant digits. 0.1 + 0.2 is
    // 0.30000000000000004, which 15 digits round to 0.3. Negative zero prints as 0.
    const std::pair<double, const char*> table[] = {
        {12.5, "12.5"},
        {3, "3"},
        {0.000125, "0.000125"},
        // The float nearest 0.1, widened.
        {static_cast<double>(0.1f), "0.100000001490116"},
        {1234.5, "1234.5"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.3"},
        {2.0 / 3.0, "0.666666666666667"},
        {-2.0 / 3.0, "-0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        // The exponent form starts below 1e-5 and at 1e15.
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1e15, "1e+15"},
        {-1.5e20, "-1.5e+20"},
    };
    for (const auto& [value, text] : table)
        EXPECT_EQ(FormatGeneral(value), text) << text;
}

TEST(NumberFormat, TwoDecimalsRoundHalfAwayFromZero)
{
    // 9.995 and 99.999 carry into a new digit, giving 10.00 and 100.00, and 1e20 stays in plain
    // fixed form without an exponent.
    const std::pair<double, const char*> table[] = {
        {0, "0.00"},
        {10, "10.00"},
        {1.5, "1.50"},
        {2.346, "2.35"},
        // Ties of the decimal value round away from zero, also where the
        // double lies just below the tie (2.345, 1.005).
        {0.125, "0.13"},
        {2.345, "2.35"},
        {1.005, "1.01"},
        {-1.005, "-1.01"},
        {0.004, "0.00"},
        {0.005, "0.01"},
        {9.995, "10.00"},
        {99.999, "100.00"},
        {-2.5, "-2.50"},
        // A value that rounds to zero carries no minus sign.
        {-0.004, "0.00"},
        {1e-7, "0.00"},
        {static_cast<double>(0.1f), "0.10"},
        {1234567.891, "1234567.89"},
        {1e20, "100000000000000000000.00"},
    };
    for (const auto& [value, text] : table)
        EXPECT_EQ(FormatTwoDecimals(value), text) << text;
}

TEST(NumberFormat, SingleShowsTwoToSixDecimalsOfTheFloat)
{
    // Trailing zeros past the second decimal drop and at most six decimals stay: 0.125f shows
    // 0.125 and 1.0f / 3.0f shows 0.333333. 1234567.891 is held as the float 1234567.875 and shown
    // whole, and 16777217 has no float and becomes 16777216.00.
    const std::pair<float, const char*> table[] = {
        {0.1f, "0.10"},
        {1234567.891f, "1234567.875"},
        {0.125f, "0.125"},
        {2.0f, "2.00"},
        {0.5f, "0.50"},
        {0.0f, "0.00"},
        {-3.7f, "-3.70"},
        {1.0f / 3.0f, "0.333333"},
        {2.0f / 3.0f, "0.666667"},
        {0.000001f, "0.000001"},
        {0.0000005f, "0.00"},
        {-0.0000001f, "0.00"},
        {16777217.0f, "16777216.00"},
    };
    for (const auto& [value, text] : table)
        EXPECT_EQ(FormatSingle(value), text) << text;
}

TEST(NumberFormat, FixedFormRefusesWhatIsNoNumber)
{
    // Infinity and NaN have no fixed decimal form, so both helpers throw std::invalid_argument
    // rather than return text.
    EXPECT_THROW(FormatTwoDecimals(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(FormatSingle(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
}

TEST(NumberFormat, ParseDecimalTakesOnlyDecimalNumbersWithAPoint)
{
    // Accepted are blanks around the number, a sign, an exponent, and a point with digits on one
    // side only. Refused are a comma, hex, inf and nan, an exponent without digits, and doubled
    // signs. Also refused are 1e999 beyond the double range, a lone point or sign, inner blanks, a
    // second point and a fullwidth digit.
    const std::pair<const char*, double> good[] = {
        {"1.5", 1.5},     {" 0.1 ", 0.1}, {"-2", -2}, {"+3", 3}, {"1e3", 1000},
        {"2.5E-1", 0.25}, {".5", 0.5},    {"5.", 5},  {"0", 0},  {"0.100000001490116", 0.100000001490116},
    };
    for (const auto& [text, value] : good) {
        const auto parsed = ParseDecimal(QString::fromLatin1(text));
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, value) << text;
    }
    const char* const bad[] = {"",   " ",   "abc", "1,5",   "1.5x", "inf", "nan",   "0x10",
                               "1e", "--1", "+-1", "1e999", ".",    "+",   "1 000", "1.2.3"};
    for (const char* text : bad)
        EXPECT_FALSE(ParseDecimal(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_FALSE(ParseDecimal(QString::fromUtf8("１")).has_value());
}

TEST(NumberFormat, GeneralFormReadsBackAsTheSameNumber)
{
    // 15 significant digits do not always carry every bit of a double, so the read-back is checked
    // within 4 ULPs by EXPECT_DOUBLE_EQ.
    for (double value : {12.5, 0.000125, -2.0 / 3.0, 1e-5, 1e15, 123456.789})
        EXPECT_DOUBLE_EQ(*ParseDecimal(FormatGeneral(value)), value);
}

TEST(NumberFormat, ParseSingleRoundsOnceToTheNearestFloat)
{
    // Text goes straight to the nearest float: 16777217 lies between floats and becomes 16777216.
    // 1e39 and -1e39 exceed the float range near 3.4e38 and are refused.
    const std::pair<const char*, float> table[] = {
        {"0.1", 0.1f}, {"16777217", 16777216.0f}, {"1234567.891", 1234567.875f}, {"-2.5", -2.5f},
        {"+3", 3.0f},  {" 3.4e38 ", 3.4e38f},
    };
    for (const auto& [text, value] : table)
        EXPECT_EQ(ParseSingle(QString::fromLatin1(text)), value) << text;
    for (const char* text : {"1e39", "-1e39", "abc", "2,5", "inf", "nan", ""})
        EXPECT_FALSE(ParseSingle(QString::fromLatin1(text)).has_value()) << text;
}

// A comma-decimal user locale, in the C library and in Qt, changes nothing.
TEST(NumberFormat, KeepsThePointUnderACommaLocale)
{
    // The name is copied into a std::string because later setlocale calls may overwrite the text
    // the returned pointer shows.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    const QLocale previousQt;
    for (const char* name : {"de_DE.UTF-8", "uk_UA.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name << " is not installed";
        // left(5) turns de_DE.UTF-8 into de_DE for Qt, and the next line checks that the Qt
        // default now writes a comma.
        QLocale::setDefault(QLocale(QString::fromLatin1(name).left(5)));
        ASSERT_EQ(QLocale().decimalPoint(), ",");

        EXPECT_EQ(FormatGeneral(1234.5), "1234.5") << name;
        EXPECT_EQ(FormatTwoDecimals(2.346), "2.35") << name;
        EXPECT_EQ(FormatSingle(1234567.891f), "1234567.875") << name;
        EXPECT_EQ(ParseDecimal(u"1.5"), 1.5) << name;
        EXPECT_FALSE(ParseDecimal(u"1,5").has_value()) << name;
    }
    std::setlocale(LC_ALL, previousC.c_str());
    QLocale::setDefault(previousQt);
}

// What a user types, read as the desktop writes numbers: the plain text the
// program keeps, or none.
TEST(NumberFormat, TypedNumbersFollowTheDesktopsSeparators)
{
    // Each row reads typed text by the locale's separators into plain text with a point, or into
    // none. C groups with commas in threes, so 1,23 is refused. pl_PL takes U+2212 as minus and
    // blanks as group marks. de_DE refuses 1.234 and -12.500, where the dot could group thousands,
    // but keeps 0.500, 1234.567 and 12.34 as decimals.
    const struct
    {
        const char* locale;
        QString typed;
        const char* plain; // nullptr: no number
    } table[] = {
        {"C", "-2.5", "-2.5"},
        {"C", "+2.5", "2.5"},
        {"C", ".5", ".5"},
        {"C", "5.", "5."},
        {"C", " 12 ", "12"},
        {"C", "1,234,567.25", "1234567.25"},
        {"C", "1,23", nullptr},
        {"C", "1e3", nullptr},
        {"C", "-", nullptr},
        {"C", ".", nullptr},
        {"C", "1..2", nullptr},
        {"pl_PL", QStringLiteral("\u22122,5"), "-2.5"},
        {"pl_PL", "-,5", "-.5"},
        {"pl_PL", "12 345 678,9", "12345678.9"},
        {"pl_PL", "12 34", nullptr},
        {"pl_PL", " 123", "123"},
        {"pl_PL", "1,2.3", nullptr},
        {"fr_FR", QStringLiteral("1\u202f234,5"), "1234.5"},
        {"de_DE", "1.234", nullptr},
        {"de_DE", "-12.500", nullptr},
        {"de_DE", "0.500", "0.500"},
        {"de_DE", "1234.567", "1234.567"},
        {"de_DE", "12.34", "12.34"},
        {"de_DE", "1.234.567,8", "1234567.8"},
        {"de_DE", "1.23.4", nullptr},
        {"de_DE", "1 234,5", nullptr},
    };
    for (const auto& c : table) {
        const std::optional<QString> plain = TypedNumberText(c.typed, QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(plain.has_value(), c.plain != nullptr) << c.locale << " " << c.typed.toStdString();
        if (plain && c.plain)
            EXPECT_EQ(plain->toStdString(), c.plain) << c.locale << " " << c.typed.toStdString();
    }
    // ReadTypedWhole takes a no-break space as a pl_PL group mark, but refuses a decimal such as
    // 2,0 and the eleven-digit 99999999999.
    EXPECT_EQ(ReadTypedWhole(QStringLiteral("1\u00a0000"), QLocale(QStringLiteral("pl_PL"))), 1000);
    EXPECT_FALSE(ReadTypedWhole(u"2,0", QLocale(QStringLiteral("pl_PL"))));
    EXPECT_FALSE(ReadTypedWhole(u"99999999999", QLocale::c()));
}

// Typing on can still make a number of these, not of the others.
TEST(NumberFormat, ATextMayBecomeANumberOnlyWhileTypingOnCanMendIt)
{
    const QLocale polish(QStringLiteral("pl_PL"));
    // Text that typing on at the end can still complete passes: empty text, a sign, a lone comma
    // or a group still growing. A second comma, a letter, or a one-digit group closed by the
    // comma, as in 1 2,5, cannot be mended.
    for (const char* text : {"", " ", "-", ",", "1 2", "12 ", "1 234 5"})
        EXPECT_TRUE(CouldBecomeNumber(QString::fromLatin1(text), polish)) << text;
    for (const char* text : {"x", "1,2,", "1 2,5", "2,5x", "1.2,"})
        EXPECT_FALSE(CouldBecomeNumber(QString::fromLatin1(text), polish)) << text;
}

// The shown form reads back as the value in every locale.
TEST(NumberFormat, ShownNumbersReadBackAsTheValue)
{
    for (const char* name : {"C", "pl_PL", "uk_UA", "ru_RU", "de_DE", "fr_FR", "en_US"}) {
        const QLocale locale{QString::fromLatin1(name)};
        for (const double value : {0.0, -0.5, 2.5, 1234.5, -21474836.47, 1234567.875}) {
            const QString grouped = ShownDecimal(value, 2, 6, locale, true);
            EXPECT_EQ(ReadTypedDecimal(grouped, locale), value) << name << " " << grouped.toStdString();
            const QString plain = ShownDecimal(value, 2, 6, locale, false);
            EXPECT_EQ(ReadTypedDecimal(plain, locale), value) << name << " " << plain.toStdString();
        }
    }
    // -1234.5 grouped in pl_PL shows a no-break space between thousands and a comma before two
    // decimals.
    EXPECT_EQ(ShownDecimal(-1234.5, 2, 2, QLocale(QStringLiteral("pl_PL")), true),
              QStringLiteral("-1\u00a0234,50"));
    // ShownNumberText turns plain point text into the locale's form, here the de_DE comma.
    EXPECT_EQ(ShownNumberText("-0.25", QLocale(QStringLiteral("de_DE"))), "-0,25");
}
