#pragma once

// Number text in the invariant culture: a point as decimal separator, no group separators.
// These are the texts of the save documents and the game server's messages, so they must
// match what the other side writes and reads, digit for digit.

#include <string>
#include <string_view>

namespace codec {

// The general number format, as the platform writes a float: at most `precision` significant
// digits, rounded from the float's exact binary value with an exact half going away from zero
// (1.5703125 is "1.570313"), trailing zeros and a trailing point dropped. Fixed notation while
// the rounded value's decimal exponent e (d.ddd x 10^e) satisfies -5 < e < precision,
// otherwise "1.234568E+08" / "1E-05" (sign and at least two exponent digits). NaN gives "NaN",
// the infinities "Infinity" and "-Infinity", negative zero "0". precision is taken as at
// least 1.
std::string FormatGeneral(float value, int precision = 7);

// The custom formats "{0:0}", "{0:0.0}", "{0:0.00}" ... (`decimals` digits after the point),
// as the platform formats a float: the float's 7-significant-digit value (as FormatGeneral),
// rounded to `decimals` places with halves away from zero (0.35f is "0.4", 39.35f "39.4",
// 2.5f to 0 places "3"). A value that rounds to zero has no sign ("0.0" for -0.04f); NaN and
// the infinities are written as FormatGeneral writes them.
std::string FormatFixed(float value, int decimals);

// Reads an invariant-culture float: optional surrounding white space, optional sign, digits
// with an optional point, optional exponent; or "NaN", "Infinity", "-Infinity". The result
// is correctly rounded; beyond the float range it is an infinity, below it a zero of the
// text's sign. False for anything else (group separators and decimal commas included).
bool ParseFloat(std::string_view text, float& out);

// The shortest text that reads back as the same float ("0.1" for 0.1f), for JSON numbers.
// NaN and the infinities, which JSON cannot hold, give "NaN", "Infinity" and "-Infinity".
std::string ShortestFloat(float value);

}  // namespace codec
