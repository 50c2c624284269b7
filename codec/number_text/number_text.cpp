#include "codec/number_text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace codec {
namespace {

// Enough significant digits to write any float exactly (the smallest denormal needs 105).
constexpr int kMaxPrecision = 120;

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string SpecialText(float value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// The significant digits a float is written with by default.
constexpr int kFloatDigits = 7;

// Adds one to the last digit of a decimal digit string, carrying; false when the carry runs
// out of the front (all nines), leaving all zeros.
bool RoundUp(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

// |value| ~ d.ddd x 10^exponent with exactly `precision` digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// A finite, non-zero float rounded to `precision` significant digits from its exact binary
// value, an exact half away from zero (1.5703125 to 7 digits is 1.570313).
Decimal RoundSignificant(float value, int precision) {
    // The float widens to double without loss, and with kMaxPrecision digits to_chars writes
    // its exact value, so the digit after the last kept one decides alone.
    char buffer[kMaxPrecision + 16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::scientific, kMaxPrecision - 1);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));

    // text is "[-]d.ddd...e[+-]XX".
    Decimal out;
    out.negative = text.front() == '-';
    if (out.negative) text.remove_prefix(1);
    const size_t e = text.find('e');
    std::string all;
    for (char c : text.substr(0, e)) {
        if (c != '.') all.push_back(c);
    }
    out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    out.digits = all.substr(0, static_cast<size_t>(precision));
    const bool up = static_cast<size_t>(precision) < all.size() && all[static_cast<size_t>(precision)] >= '5';
    if (up && !RoundUp(out.digits)) {
        // 9.999... became 10.00...
        out.digits.insert(out.digits.begin(), '1');
        out.digits.pop_back();
        ++out.exponent;
    }
    return out;
}

}  // namespace

std::string FormatGeneral(float value, int precision) {
    if (!std::isfinite(value)) return SpecialText(value);
    precision = std::clamp(precision, 1, kMaxPrecision);
    if (value == 0.0f) return "0";  // negative zero too

    Decimal rounded = RoundSignificant(value, precision);
    std::string& digits = rounded.digits;
    const int exponent = rounded.exponent;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = rounded.negative ? "-" : "";
    if (exponent > -5 && exponent < precision) {
        if (exponent >= 0) {
            const size_t whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += '.';
                out += digits.substr(whole);
            }
        } else {
            out += "0.";
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) out += '0';
    out += magnitude;
    return out;
}

std::string FormatFixed(float value, int decimals) {
    if (!std::isfinite(value)) return SpecialText(value);
    decimals = std::clamp(decimals, 0, kMaxPrecision);
    if (value == 0.0f) return decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');

    // First the float's own 7-digit value, then that decimal rounded to the places asked for.
    const Decimal seven = RoundSignificant(value, kFloatDigits);
    // Digit i of seven.digits stands for 10^(exponent - i); keep those down to 10^-decimals.
    const int kept = seven.exponent + decimals + 1;
    std::string digits;
    if (kept > 0) {
        digits = seven.digits.substr(0, static_cast<size_t>(std::min(kept, kFloatDigits)));
        digits.append(static_cast<size_t>(std::max(0, kept - kFloatDigits)), '0');
    }
    const bool up = kept >= 0 && kept < kFloatDigits && seven.digits[static_cast<size_t>(kept)] >= '5';
    if (up) {
        if (!RoundUp(digits)) digits.insert(digits.begin(), '1');
    }
    // digits now stands for |value| x 10^decimals; pad so there is a whole part.
    if (digits.size() < static_cast<size_t>(decimals) + 1) digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    const size_t whole = digits.size() - static_cast<size_t>(decimals);
    std::string out;
    // Whatever rounds to zero is written without its sign, as the platform does.
    if (seven.negative && digits.find_first_not_of('0') != std::string::npos) out += '-';
    out += digits.substr(0, whole);
    if (decimals > 0) {
        out += '.';
        out += digits.substr(whole);
    }
    return out;
}

bool ParseFloat(std::string_view text, float& out) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);

    if (text == "NaN") {
        out = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (text == "Infinity" || text == "-Infinity") {
        out = text.front() == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }

    // Check the whole grammar here: from_chars alone would also take "inf", "nan" and hex.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t numberStart = i;
    size_t intDigits = 0, fracDigits = 0;
    // Decimal exponent of the first non-zero digit, before the explicit exponent.
    long long leadExponent = 0;
    bool nonZero = false;
    while (i < text.size() && IsDigit(text[i])) {
        if (!nonZero && text[i] != '0') nonZero = true;
        if (nonZero) ++leadExponent;
        ++intDigits;
        ++i;
    }
    --leadExponent;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (!nonZero) {
                if (text[i] != '0') nonZero = true;
                else --leadExponent;
            }
            ++fracDigits;
            ++i;
        }
    }
    if (intDigits + fracDigits == 0) return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        if (i == text.size() || !IsDigit(text[i])) return false;
        while (i < text.size() && IsDigit(text[i])) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
            ++i;
        }
        if (exponentNegative) exponent = -exponent;
    }
    if (i != text.size()) return false;

    // from_chars takes no '+' and no leading '-' separated from the digits; give it the
    // unsigned number and apply the sign afterwards.
    const char* begin = text.data() + numberStart;
    const char* end = text.data() + text.size();
    float value = 0.0f;
    auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the float range in either direction; the first digit's exponent says which.
        value = nonZero && leadExponent + exponent > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (result.ec != std::errc() || result.ptr != end) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

std::string ShortestFloat(float value) {
    if (!std::isfinite(value)) return SpecialText(value);
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace codec
