#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// Number texts for files and for the generated program. They use "." as the
// decimal separator whatever the user's locale, and never touch any global
// locale state.

// General form: up to 15 significant digits, no trailing zeros (12.5, 3,
// 0.000125). Values below 1e-5 or from 1e15 up in magnitude take the exponent
// form, as printf's "%.15g" writes it (1e-05, 1.5e+15). Negative zero is "0".
QString FormatGeneral(double value);

// Fixed form: at least one integer digit, then between minDecimals and
// maxDecimals decimals; decimals beyond minDecimals are written only when not
// zero. The value is rounded half away from zero on its shortest decimal
// form, the digits that read back as the same double (2.345 gives 2.35,
// 0.125 gives 0.13 with two decimals). A value that rounds to zero has no
// minus sign. Throws std::invalid_argument for infinities and NaN.
QString FormatDecimals(double value, int minDecimals, int maxDecimals);

// "##0.00": exactly two decimals (delays: 0.00, 2.35, 10.00).
QString FormatTwoDecimals(double value);

// "##0.00####" of a single-precision value: two to six decimals of the
// float's exact value (0.1f gives 0.10, 1234567.891f gives 1234567.875).
QString FormatSingle(float value);

// The shortest decimal text that reads back as the same float (0.1, 2.5e-07).
std::string FormatFloat(float value);

// Reading numbers. Every reader below is the one place where the editor
// turns text into a number, on std::from_chars: locale-free and strict. The
// whole text is the number (an optional sign, decimal digits, for a decimal
// number an optional fraction after "." and an optional exponent); anything
// else before, inside or after it makes it no number.

// A whole number in the signed 32-bit range.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// A whole number in the unsigned 32-bit range; a minus sign is refused.
std::optional<std::uint32_t> ParseUInt32(std::string_view text);

// A whole number of any length, held within the signed 32-bit range: one
// beyond it reads as the nearest limit, never as a wrapped or a default
// value, so that a range check on the result refuses it.
std::optional<std::int32_t> ParseInt32Held(std::string_view text);

// A whole number from `low` to `high`, the whole text being the number as
// ParseInt32 reads it (no blanks around it); none for any other text, a
// whole number beyond the range included. The reader of every whole-number
// option of a diagram file: what it answers is what the option's window
// could have stored.
std::optional<std::int32_t> ParseWholeInRange(QStringView text, std::int32_t low, std::int32_t high);

// A decimal number, as a double or rounded once to the nearest float. No
// value for "inf", "nan", hexadecimal forms, nor for a magnitude beyond the
// type's range.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// Digits of the given base (2 to 36, letters in either case) and nothing
// else: no sign, no prefix, no blank. No value beyond the unsigned 32-bit
// range.
std::optional<std::uint32_t> ParseDigits(std::string_view text, int base);

// A group of the port settings text, which writes each byte as "0x" and a
// group: one to eight hexadecimal digits, read as a 32-bit value.
std::optional<std::uint32_t> ParseHexGroup(std::string_view text);

// The text without the characters up to and including the blank (U+0020) at
// both ends.
std::string_view TrimmedBlanks(std::string_view text);
QString TrimBlanks(const QString& text);

// ParseDouble and ParseFloat of a text without its white space at both ends.
std::optional<double> ParseDecimal(QStringView text);
std::optional<float> ParseSingle(QStringView text);

// ParseInt32 and ParseInt32Held of a text without its white space at both
// ends, for settings and hand-written lines where blanks around a number
// mean nothing.
std::optional<std::int32_t> ParseInteger(QStringView text);
std::optional<std::int32_t> ParseIntegerHeld(QStringView text);

// The one message for a text that reads as no number: "'<text>' is not a
// valid integer value" for a whole number, "... floating point value" for a
// decimal one, the text cut by Elided.
enum class NumberKind { Whole, Decimal };
std::string NotANumberMessage(QStringView text, NumberKind kind);

// Raised by the throwing conversions below; what() is the message that
// readers pass to their log.
class ConversionError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// ParseInt32 and ParseUInt32 of a text; throw ConversionError, naming the
// text, when it is no such number.
std::int32_t StrToInt32(const QString& text);
std::uint32_t StrToUInt32(const QString& text);

// ParseInt32Held of a text: a whole number beyond 32 bits gives the nearest
// limit; throws ConversionError, naming the text, when it is no whole number.
std::int32_t StrToInt32Held(const QString& text);

// ParseDouble of a text, the whole text being the number (no blanks): a
// finite decimal number with "." and no grouping. Throws ConversionError,
// naming the text, when it is no such number ("1,000", "nan", "inf", "1e999").
double StrToDouble(const QString& text);

// Numbers the user types into the windows and reads there, written as the
// desktop writes numbers. Files and the generated program never use these.

// The desktop's locale, from LANG and LC_ALL (QLocale::system()), whatever
// language the program's windows speak; a test puts another in its place
// with DesktopLocaleOverride.
QLocale DesktopLocale();

// Puts a locale in the desktop's place for the guard's lifetime.
class DesktopLocaleOverride
{
  public:
    explicit DesktopLocaleOverride(const QLocale& locale);
    ~DesktopLocaleOverride();
    DesktopLocaleOverride(const DesktopLocaleOverride&) = delete;
    DesktopLocaleOverride& operator=(const DesktopLocaleOverride&) = delete;

  private:
    std::optional<QLocale> previous_;
};

// A typed number as a plain text: an optional "-", the whole digits, and
// "." with the fraction's digits when a decimal point was typed ("1 234,5"
// gives "1234.5", "-,5" "-.5", "5," "5."). Blanks at both ends mean nothing;
// a sign may be "-", "+" or the locale's. The locale's decimal separator and
// "." are both the decimal point, one at most; the locale's group separator
// (any blank, when it is a blank of some width) may part the whole digits
// into groups of three after a first group of one to three, so a text the
// windows show reads back as the value shown. Where the group separator is
// "." and no decimal separator is typed, one "." is the decimal point and
// several are groups ("2.5", "1.234.567"). None for anything else: a letter,
// an exponent, two decimal points, a group of another size ("2,5" where ","
// groups), no digit at all, and a text GroupOrDecimal finds two numbers in.
std::optional<QString> TypedNumberText(QStringView text, const QLocale& locale);
// Where the locale groups digits with "." and "." is not its decimal
// separator, a text of one to three whole digits (the first not 0), one "."
// and exactly three more digits, with an optional sign, reads as a group as
// well as a decimal point ("12.500": 12500 or 12.5). Its two numbers as plain
// texts, the grouped one first, the decimal one without trailing zeros
// ("12500", "12.5"; "-1.000" gives "-1000", "-1"); none for any other text.
std::optional<std::pair<QString, QString>> GroupOrDecimal(QStringView text, const QLocale& locale);
// The value of a typed decimal number; none beyond the double range.
std::optional<double> ReadTypedDecimal(QStringView text, const QLocale& locale);
// A typed whole number (no decimal point) in the signed 32-bit range.
std::optional<std::int32_t> ReadTypedWhole(QStringView text, const QLocale& locale);
// Whether typing more at the end can still make the text a number: an empty
// text, a sign, a group begun ("1 2"), a decimal point typed first.
bool CouldBecomeNumber(QStringView text, const QLocale& locale);

// A value as the locale writes it: FormatDecimals's digits with the locale's
// decimal separator and minus sign, and, when grouped, its group separator
// every three whole digits (1 234,50).
QString ShownDecimal(double value, int minDecimals, int maxDecimals, const QLocale& locale, bool grouped);
// A plain number text ("-0.25", as TypedNumberText gives it) with the
// locale's decimal separator and minus sign, its digits as they stand.
QString ShownNumberText(const QString& plain, const QLocale& locale);
