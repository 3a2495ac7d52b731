#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Locale-free numbers for XML attribute and element texts: "." is the only
// decimal separator, whatever the user's locale. Blanks around the number are
// ignored; anything else that is not part of the number makes it invalid.

// A signed 32-bit decimal integer; none when the text is empty, not a number
// or out of range.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// A finite decimal float ("0.1", "3", "2.5e-1"); none otherwise.
std::optional<float> ParseFloat(std::string_view text);

// The shortest decimal text that reads back as the same float.
std::string FormatFloat(float value);
