#include "NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

QString FormatGeneral(double value)
{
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
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    // Number of digits before the decimal point.
    long point = std::strtol(text.c_str() + e + 1, nullptr, 10) + 1;

    // Pad so that one integer digit and every wanted decimal exist.
    if (point < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - point), '0');
        point = 1;
    }
    const std::size_t keep = static_cast<std::size_t>(point + maxDecimals);
    if (digits.size() < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');

    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
        std::size_t i = keep;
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
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    std::string decimals = digits.substr(static_cast<std::size_t>(point));
    while (decimals.size() > static_cast<std::size_t>(minDecimals) && decimals.back() == '0')
        decimals.pop_back();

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
    return FormatDecimals(static_cast<double>(value), 2, 6);
}

std::optional<double> ParseDecimal(QStringView text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();

    // Check the shape first: from_chars would also take "inf", "nan" and
    // hexadecimal forms, which are no decimal numbers.
    const char* q = p;
    if (q != end && (*q == '+' || *q == '-'))
        ++q;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    int mantissaDigits = 0;
    while (q != end && isDigit(*q))
        ++q, ++mantissaDigits;
    if (q != end && *q == '.') {
        ++q;
        while (q != end && isDigit(*q))
            ++q, ++mantissaDigits;
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (q != end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q != end && (*q == '+' || *q == '-'))
            ++q;
        if (q == end || !isDigit(*q))
            return std::nullopt;
        while (q != end && isDigit(*q))
            ++q;
    }
    if (q != end)
        return std::nullopt;

    if (p != end && *p == '+')
        ++p;
    double value = 0;
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<float> ParseSingle(QStringView text)
{
    if (!ParseDecimal(text))
        return std::nullopt;
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    if (*p == '+')
        ++p;
    float value = 0;
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}
