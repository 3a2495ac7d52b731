/*
 * Strict decimal parsing into 32-bit integers, plus trimming and UTF-8 helpers; both parsers share
 * ParseDecimal, and every rejection is thrown as ConversionError by Fail.
 */
#include "KsConvert.h"

#include "TextFormat.h"

#include <limits>

namespace {

[[noreturn]] void Fail(const QString& text)
{
    throw ConversionError("'" + Elided(text).toStdString() + "' is not a valid integer value");
}

// Parses the optional sign and the digits into a 64-bit magnitude, failing on
// anything else or once the value leaves the limit.
int64_t ParseDecimal(const QString& text, bool allowMinus, int64_t minimum, int64_t maximum)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        if (negative && !allowMinus)
            Fail(text);
        ++i;
    }
    // An empty text or a lone sign has no digits and is rejected.
    if (i == text.size())
        Fail(text);
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            Fail(text);
        value = value * 10 + (c - u'0');
        // The bound is one above the maximum so that 2147483648, the magnitude of the most
        // negative int32, survives until the sign is applied; the early check also keeps the
        // 64-bit value from overflowing on long digit strings.
        if (value > maximum + 1)
            Fail(text);
    }
    if (negative)
        value = -value;
    if (value < minimum || value > maximum)
        Fail(text);
    return value;
}

} // namespace

int32_t StrToInt32(const QString& text)
{
    return static_cast<int32_t>(ParseDecimal(text, true, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max()));
}

uint32_t StrToUInt32(const QString& text)
{
    return static_cast<uint32_t>(ParseDecimal(text, false, 0, std::numeric_limits<uint32_t>::max()));
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit at or below 0x20 is stripped, control characters included, not only the
    // blank.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::string ToUtf8(const QString& text)
{
    return text.toStdString();
}
