#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>

// Raised by the strict text-to-number conversions; what() is the message that
// readers pass to their log.
class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Strict decimal conversion: an optional sign followed by decimal digits only,
// nothing before or after (no blanks, no hexadecimal prefix), within the
// signed 32-bit range. Throws ConversionError otherwise.
int32_t StrToInt32(const QString& text);

// The same for an unsigned 32-bit value (no minus sign accepted).
uint32_t StrToUInt32(const QString& text);

// Removes the characters up to and including the blank (U+0020) at both ends.
QString TrimBlanks(const QString& text);

// UTF-8 bytes of a text, for pugixml and the log.
std::string ToUtf8(const QString& text);
