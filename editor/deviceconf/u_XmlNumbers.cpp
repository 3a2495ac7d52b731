/*
 * Parses and formats numbers for XML texts with std::from_chars and std::to_chars, which ignore
 * the locale. Trimmed strips spaces, tabs and line breaks from both ends before parsing.
 */
#include "u_XmlNumbers.h"

#include <charconv>
#include <cmath>

namespace {
std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}
} // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text)
{
    text = Trimmed(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text: "12x" reads 12 but stops before "x", so it gives none.
    // A leading "+" is refused by from_chars, and values past 32 bits give result_out_of_range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text)
{
    text = Trimmed(text);
    float value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars accepts "inf" and "nan" in general format, and isfinite turns them away.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string FormatFloat(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
