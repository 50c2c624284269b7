#include "engine/math/color.h"

#include <array>
#include <ostream>
#include <stdexcept>

#include "engine/math/format.h"
#include "engine/math/mathf.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerName) {
    if (text.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerName[i]) return false;
    }
    return true;
}

void AppendHexByte(std::string& out, float channel) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // NaN would survive the clamp and index outside the digit table; write it as 0.
    if (channel != channel) channel = 0.0f;
    const int value = Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f);
    out += kDigits[value >> 4];
    out += kDigits[value & 15];
}

}  // namespace

bool Color::TryParseHtmlString(std::string_view text, Color& out) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr std::array<Named, 11> kNames{{
        {"red", red()}, {"green", green()}, {"blue", blue()}, {"white", white()},
        {"black", black()}, {"yellow", yellow()}, {"cyan", cyan()}, {"magenta", magenta()},
        {"gray", gray()}, {"grey", grey()}, {"clear", clear()},
    }};
    for (const Named& named : kNames) {
        if (EqualsIgnoringCase(text, named.name)) {
            out = named.color;
            return true;
        }
    }

    if (text.empty() || text[0] != '#') return false;
    const std::string_view digits = text.substr(1);
    const std::size_t count = digits.size();
    if (count != 3 && count != 4 && count != 6 && count != 8) return false;
    std::array<int, 8> values{};
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return false;
    }

    // Short forms repeat each digit: #F80 is #FF8800.
    const bool shortForm = count <= 4;
    const std::size_t channels = shortForm ? count : count / 2;
    std::array<float, 4> rgba{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t c = 0; c < channels; ++c) {
        const int byte = shortForm ? values[c] * 17 : values[2 * c] * 16 + values[2 * c + 1];
        rgba[c] = static_cast<float>(byte) / 255.0f;
    }
    out = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
    return true;
}

std::string Color::ToHtmlStringRGB() const {
    std::string out;
    AppendHexByte(out, r);
    AppendHexByte(out, g);
    AppendHexByte(out, b);
    return out;
}

std::string Color::ToHtmlStringRGBA() const {
    std::string out = ToHtmlStringRGB();
    AppendHexByte(out, a);
    return out;
}

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

float& Color::operator[](int i) {
    switch (i) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Color index");
    }
}

float Color::operator[](int i) const { return const_cast<Color&>(*this)[i]; }

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << math_detail::Shortest(c.r) << ", " << math_detail::Shortest(c.g) << ", "
              << math_detail::Shortest(c.b) << ", " << math_detail::Shortest(c.a) << ')';
}

}  // namespace engine
