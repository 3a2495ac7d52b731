/*
 * Turns numbers into text and back in two separate ways. The file form uses to_chars and
 * from_chars, always with "." as the decimal point. The typed form follows a desktop locale.
 * FormatDecimals rounds the digit string of the value's shortest scientific form, and ShownDecimal
 * lays the locale's signs and groups over that result. The strict readers go through ReadWhole or
 * ParseReal. A typed text is first rewritten as plain text by TypedNumberText and then read by
 * those same readers. The only shared state is one static optional locale, which
 * DesktopLocaleOverride swaps in and restores.
 */
#include "NumberFormat.h"

#include "TextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>

QString FormatGeneral(double value)
{
    // Both +0.0 and -0.0 compare equal to zero here, so negative zero gives "0" instead of the
    // "-0" that to_chars would write.
    if (value == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString FormatDecimals(double value, int minDecimals, int maxDecimals)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("a number to format must be finite");
    if (minDecimals < 0 || maxDecimals < minDecimals)
        throw std::invalid_argument("bad decimal counts");

    // Shortest form that reads back as the same double: d.ddde+XX.
    char buffer[64];
    // The sign is dropped here and added back at the end, so rounding works on the magnitude; that
    // makes it half away from zero.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    std::string digits;
    // The digits without the point. For example, 2.345 is written as "2.345e+00", which gives
    // digits "2345" and a point of 0 + 1 = 1.
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    // Number of digits before the decimal point.
    long point = std::strtol(text.c_str() + e + 1, nullptr, 10) + 1;

    // Pad so that one integer digit and every wanted decimal exist.
    if (point < 1) {
        // A value below 1 gets leading zeros. For example, 0.125 is written as "1.25e-01", so
        // point is 0; the digits become "0125" and point becomes 1.
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    // keep is the number of digits that stay, and the digit at index keep decides the rounding.
    // For 0.125 with two decimals, keep is 3 and digits[3] is '5', so "012" becomes "013", which
    // reads 0.13.
    const std::size_t keep = static_cast<std::size_t>(point + maxDecimals);
    // Pads with zeros so that digits[keep] exists even when the shortest form had fewer digits.
    if (digits.size() < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');

    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        std::size_t i = keep;
        // The carry runs through trailing nines. For 9.996 with two decimals, "999" becomes "000"
        // and i reaches 0, so a '1' is put in front: "1000" with point 2, which reads 10.00.
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(0, 1, '1');
            ++point;
        } else {
            ++digits[i - 1];
        }
    }

    std::string integer = digits.substr(0, static_cast<std::size_t>(point));
    // Strips leading zeros from the padding but keeps at least one digit. When all are zeros, npos
    // is clamped to size - 1, which leaves a single "0".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    std::string decimals = digits.substr(static_cast<std::size_t>(point));
    // Zero decimals are dropped from the end, but never below minDecimals.
    while (decimals.size() > static_cast<std::size_t>(minDecimals) && decimals.back() == '0')
        decimals.pop_back();

    // The zero test is made after rounding, so -0.001 with two decimals gives "0.00" and not
    // "-0.00".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += integer;
    if (!decimals.empty())
        out += '.' + decimals;
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString FormatTwoDecimals(double value)
{
    return FormatDecimals(value, 2, 2);
}

QString FormatSingle(float value)
{
    // The float widens to double exactly, so the shortest double form carries the float's exact
    // digits and not the float's shortest text.
    return FormatDecimals(static_cast<double>(value), 2, 6);
}

std::string FormatFloat(float value)
{
    char buffer[64];
    // With no format argument, to_chars writes the shortest text that reads back as the same
    // float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

// from_chars for a whole number, after an optional "+" that it does not take
// itself. The result's error tells a number beyond the type's range
// (result_out_of_range, the whole text read) from no number at all.
template <class T> std::from_chars_result ReadWhole(std::string_view text, T& value)
{
    // from_chars does not take a leading "+", so it is removed here. "+-5" is refused, because
    // from_chars would otherwise read the minus.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return {text.data(), std::errc::invalid_argument};
    }
    const char* const end = text.data() + text.size();
    std::from_chars_result result = std::from_chars(text.data(), end, value);
    // Characters left after the number, as in "12a", make the text no number.
    if (result.ec == std::errc() && result.ptr != end)
        result.ec = std::errc::invalid_argument;
    // On overflow, ptr marks the end of the digits. Junk after them, as in "99999999999x",
    // therefore counts as no number rather than as out of range.
    if (result.ec == std::errc::result_out_of_range && result.ptr != end)
        result.ec = std::errc::invalid_argument;
    return result;
}

template <class T> std::optional<T> ParseWhole(std::string_view text)
{
    T value = 0;
    if (ReadWhole(text, value).ec != std::errc())
        return std::nullopt;
    return value;
}

// Whether the text has the shape of a decimal number: from_chars would also
// take "inf", "nan" and forms without digits, which are no decimal numbers.
bool IsDecimalShape(std::string_view text)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    int mantissaDigits = 0;
    // Digits on both sides of the point are counted together, so ".5" and "5." pass, while "." and
    // "-e5" fail.
    while (i < text.size() && isDigit(text[i]))
        ++i, ++mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        // An exponent mark must be followed by at least one digit, after an optional sign.
        if (i == text.size() || !isDigit(text[i]))
            return false;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    return i == text.size();
}

template <class T> std::optional<T> ParseReal(std::string_view text)
{
    if (!IsDecimalShape(text))
        return std::nullopt;
    // The shape has already been checked; only the "+" that from_chars refuses is taken off.
    if (text.front() == '+')
        text.remove_prefix(1);
    T value = 0;
    const char* const end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // Covers a magnitude beyond the type, such as "1e999", which from_chars reports as out of
    // range.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::string Utf8(QStringView text)
{
    return text.toString().toStdString();
}

[[noreturn]] void FailInteger(const QString& text)
{
    throw ConversionError(NotANumberMessage(text, NumberKind::Whole));
}

} // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text)
{
    return ParseWhole<std::int32_t>(text);
}

std::optional<std::uint32_t> ParseUInt32(std::string_view text)
{
    return ParseWhole<std::uint32_t>(text);
}

std::optional<std::int32_t> ParseInt32Held(std::string_view text)
{
    std::int32_t value = 0;
    const std::from_chars_result result = ReadWhole(text, value);
    // Overflow is only reported after digits were read, so text is not empty. A "+" or no sign at
    // the front means the upper limit.
    if (result.ec == std::errc::result_out_of_range)
        return text.front() == '-' ? std::numeric_limits<std::int32_t>::min()
                                   : std::numeric_limits<std::int32_t>::max();
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseWholeInRange(QStringView text, std::int32_t low, std::int32_t high)
{
    // The text is not trimmed, so blanks around the number make it no number.
    const std::optional<std::int32_t> value = ParseInt32(Utf8(text));
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseDigits(std::string_view text, int base)
{
    // from_chars needs a base from 2 to 36. An unsigned target also refuses "-", and there is no
    // "0x" handling.
    if (text.empty() || base < 2 || base > 36)
        return std::nullopt;
    std::uint32_t value = 0;
    const char* const end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value, base);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseHexGroup(std::string_view text)
{
    // The limit counts characters, so "000000001" is refused even though its value fits.
    if (text.size() > 8)
        return std::nullopt;
    return ParseDigits(text, 16);
}

std::optional<double> ParseDouble(std::string_view text)
{
    return ParseReal<double>(text);
}

std::optional<float> ParseFloat(std::string_view text)
{
    return ParseReal<float>(text);
}

std::string_view TrimmedBlanks(std::string_view text)
{
    // Every byte up to 0x20 counts as a blank, control characters included. Bytes from 0x80 up are
    // kept, so UTF-8 text is never cut.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::optional<double> ParseDecimal(QStringView text)
{
    // trimmed() removes Unicode white space, which is a wider set than TrimBlanks removes.
    return ParseDouble(Utf8(text.trimmed()));
}

std::optional<float> ParseSingle(QStringView text)
{
    return ParseFloat(Utf8(text.trimmed()));
}

std::optional<std::int32_t> ParseInteger(QStringView text)
{
    return ParseInt32(Utf8(text.trimmed()));
}

std::optional<std::int32_t> ParseIntegerHeld(QStringView text)
{
    return ParseInt32Held(Utf8(text.trimmed()));
}

std::string NotANumberMessage(QStringView text, NumberKind kind)
{
    return "'" + Elided(text.toString()).toStdString() +
           (kind == NumberKind::Whole ? "' is not a valid integer value"
                                      : "' is not a valid floating point value");
}

std::int32_t StrToInt32(const QString& text)
{
    const std::optional<std::int32_t> value = ParseInt32(Utf8(text));
    if (!value)
        FailInteger(text);
    return *value;
}

std::uint32_t StrToUInt32(const QString& text)
{
    const std::optional<std::uint32_t> value = ParseUInt32(Utf8(text));
    if (!value)
        FailInteger(text);
    return *value;
}

std::int32_t StrToInt32Held(const QString& text)
{
    const std::optional<std::int32_t> value = ParseInt32Held(Utf8(text));
    if (!value)
        FailInteger(text);
    return *value;
}

double StrToDouble(const QString& text)
{
    const std::optional<double> value = ParseDouble(Utf8(text));
    if (!value)
        throw ConversionError(NotANumberMessage(text, NumberKind::Decimal));
    return *value;
}

namespace {

std::optional<QLocale>& LocaleInPlace()
{
    // Empty means no override is in place. Being a function-local static, it is created on first
    // use.
    static std::optional<QLocale> locale;
    return locale;
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool AllDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

// The blanks a group separator of some width may be typed or shown as.
bool IsBlankLike(QChar c)
{
    // Space, no-break space, figure space, thin space and narrow no-break space.
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x2007) || c == QChar(0x2009) || c == QChar(0x202F);
}

// Takes a leading sign off the text; true for a minus.
bool TakeSign(QStringView& text, const QLocale& locale)
{
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();
    // The minus forms are tried before the plus forms. A locale sign that is empty is skipped,
    // since every text starts with an empty string.
    for (const QStringView sign : {QStringView(u"-"), QStringView(u"\u2212"), QStringView(minus)})
        if (!sign.isEmpty() && text.startsWith(sign)) {
            text = text.mid(sign.size());
            return true;
        }
    for (const QStringView sign : {QStringView(u"+"), QStringView(plus)})
        if (!sign.isEmpty() && text.startsWith(sign)) {
            text = text.mid(sign.size());
            return false;
        }
    return false;
}

} // namespace

QLocale DesktopLocale()
{
    return LocaleInPlace() ? *LocaleInPlace() : QLocale::system();
}

// Saves the earlier override, so nested guards undo each other in reverse order.
DesktopLocaleOverride::DesktopLocaleOverride(const QLocale& locale) : previous_(LocaleInPlace())
{
    LocaleInPlace() = locale;
}

DesktopLocaleOverride::~DesktopLocaleOverride()
{
    LocaleInPlace() = previous_;
}

std::optional<std::pair<QString, QString>> GroupOrDecimal(QStringView text, const QLocale& locale)
{
    // Only a locale that groups with "." and writes its decimal point as something else can make a
    // text read two ways.
    if (locale.groupSeparator() != u"." || locale.decimalPoint() == u".")
        return std::nullopt;
    QStringView body = text.trimmed();
    const bool negative = TakeSign(body, locale);
    const qsizetype point = body.indexOf(u'.');
    // One to three leading digits, not starting with 0 (because "0.500" cannot be grouped), then
    // exactly three digits after the ".".
    if (point < 1 || point > 3 || body[0] == u'0' || body.size() - point - 1 != 3 ||
        !AllDigits(body.left(point)) || !AllDigits(body.mid(point + 1)))
        return std::nullopt;
    const QString whole = (negative ? QStringLiteral("-") : QString()) + body.left(point).toString();
    QString fraction = body.mid(point + 1).toString();
    const QString grouped = whole + fraction;
    // For "-1.000", grouped is "-1000". The fraction "000" trims to nothing, so the decimal
    // reading is just "-1".
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    return std::make_pair(grouped, fraction.isEmpty() ? whole : whole + u'.' + fraction);
}

std::optional<QString> TypedNumberText(QStringView text, const QLocale& locale)
{
    // A text that reads two ways is no number until the user says which.
    if (GroupOrDecimal(text, locale))
        return std::nullopt;
    // Reached only once the ambiguity check above has found one reading or none.
    QStringView body = text.trimmed();
    const bool negative = TakeSign(body, locale);
    if (body.isEmpty())
        return std::nullopt;

    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // When the locale groups with a blank, any blank-like character is taken, so a typed space
    // matches a narrow no-break space.
    const bool blankGroup = group.size() == 1 && IsBlankLike(group[0]);
    const auto isGroup = [&](QChar c) {
        return blankGroup ? IsBlankLike(c) : group.size() == 1 && c == group[0];
    };

    // The decimal point: the locale's separator when one is typed, else ".".
    qsizetype point = -1;
    // A typed locale separator wins, so in "1.234,5" with "." grouping the point is the ",".
    if (decimal.size() == 1 && body.contains(decimal[0])) {
        if (body.count(decimal[0]) > 1)
            return std::nullopt;
        point = body.indexOf(decimal[0]);
    } else if (!(isGroup(u'.') && body.count(u'.') > 1)) {
        if (body.count(u'.') > 1)
            return std::nullopt;
        point = body.indexOf(u'.');
    }
    const QStringView whole = point < 0 ? body : body.left(point);
    const QStringView fraction = point < 0 ? QStringView() : body.mid(point + 1);
    if (!AllDigits(fraction))
        return std::nullopt;

    QString digits;
    qsizetype groupStart = 0;
    bool grouped = false;
    // The loop runs one step past the end, so the last group is closed and checked there.
    for (qsizetype i = 0; i <= whole.size(); ++i) {
        if (i < whole.size() && IsAsciiDigit(whole[i]))
            continue;
        if (i < whole.size() && !isGroup(whole[i]))
            return std::nullopt;
        const qsizetype length = i - groupStart;
        // The first group holds one to three digits, every later one three.
        if (i < whole.size() || grouped) {
            const bool first = groupStart == 0;
            // A first group of zero digits, from a leading separator, is refused as well.
            if (first ? (length < 1 || length > 3) : length != 3)
                return std::nullopt;
        }
        digits += whole.mid(groupStart, length);
        grouped = grouped || i < whole.size();
        groupStart = i + 1;
    }
    // Refuses a sign alone, or a bare point.
    if (digits.isEmpty() && fraction.isEmpty())
        return std::nullopt;

    QString plain = negative ? QStringLiteral("-") : QString();
    plain += digits;
    if (point >= 0)
        plain += u'.' + fraction.toString();
    return plain;
}

std::optional<double> ReadTypedDecimal(QStringView text, const QLocale& locale)
{
    const std::optional<QString> plain = TypedNumberText(text, locale);
    return plain ? ParseDouble(plain->toStdString()) : std::nullopt;
}

std::optional<std::int32_t> ReadTypedWhole(QStringView text, const QLocale& locale)
{
    const std::optional<QString> plain = TypedNumberText(text, locale);
    // Even "5." is refused here, because any point makes the text decimal.
    if (!plain || plain->contains(u'.'))
        return std::nullopt;
    return ParseInt32(plain->toStdString());
}

bool CouldBecomeNumber(QStringView text, const QLocale& locale)
{
    // An empty or blank text may still be typed into a number.
    if (text.trimmed().isEmpty())
        return true;
    // Up to three zeros are enough to close a group begun ("1 2" becomes "1 200") or to follow a
    // lone sign or point.
    for (const QStringView more : {u"0", u"00", u"000"})
        if (TypedNumberText(text.toString() + more.toString(), locale))
            return true;
    return false;
}

QString ShownNumberText(const QString& plain, const QLocale& locale)
{
    QString shown = plain;
    // Only a leading "-" is replaced, and only the first "." below.
    if (shown.startsWith(u'-'))
        shown.replace(0, 1, locale.negativeSign());
    const qsizetype point = shown.indexOf(u'.');
    if (point >= 0)
        shown.replace(point, 1, locale.decimalPoint());
    return shown;
}

QString ShownDecimal(double value, int minDecimals, int maxDecimals, const QLocale& locale, bool grouped)
{
    const QString plain = FormatDecimals(value, minDecimals, maxDecimals);
    if (!grouped)
        return ShownNumberText(plain, locale);
    const qsizetype point = plain.indexOf(u'.');
    // The sign is split off so that groups are counted on digits alone.
    QString integer = plain.left(point < 0 ? plain.size() : point);
    const bool negative = integer.startsWith(u'-');
    if (negative)
        integer.remove(0, 1);
    QString text = negative ? locale.negativeSign() : QString();
    for (qsizetype i = 0; i < integer.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits from it to the
        // end, counting itself. For example, "1234" becomes "1 234".
        if (i > 0 && (integer.size() - i) % 3 == 0)
            text += locale.groupSeparator();
        text += integer[i];
    }
    if (point >= 0)
        text += locale.decimalPoint() + plain.mid(point + 1);
    return text;
}
