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

}  // namespace

std::string FormatGeneral(float value, int precision) {
    if (!std::isfinite(value)) return SpecialText(value);
    precision = std::clamp(precision, 1, kMaxPrecision);
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";

    // The float widens to double without loss, and to_chars rounds the exact binary value
    // (ties to even), which is the rounding the format asks for.
    char buffer[kMaxPrecision + 16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                std::chars_format::scientific, precision - 1);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));

    // text is "[-]d[.ddd]e[+-]XX".
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') digits.push_back(c);
    }
    int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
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
