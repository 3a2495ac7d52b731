#pragma once

#include <QString>
#include <QStringView>

#include <optional>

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

// Reads a decimal number with "." as separator: an optional sign, digits with
// an optional fraction, an optional exponent; blanks around it are ignored.
// No value for anything else, nor for a number outside the double range.
std::optional<double> ParseDecimal(QStringView text);

// The same text read as a single-precision value, rounded once from the
// decimal text to the nearest float. No value for anything ParseDecimal
// refuses, nor for a magnitude beyond the float range.
std::optional<float> ParseSingle(QStringView text);
