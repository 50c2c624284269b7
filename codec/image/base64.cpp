#include "codec/image/base64.h"

#include <algorithm>
#include <array>

namespace base64 {

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrlSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The value of every alphabet character; -1 for anything else.
constexpr std::array<int, 256> MakeValues(const char* alphabet) {
    std::array<int, 256> values{};
    for (int& v : values) v = -1;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(alphabet[i])] = i;
    return values;
}
constexpr std::array<int, 256> kStandardValues = MakeValues(kStandard);
constexpr std::array<int, 256> kUrlSafeValues = MakeValues(kUrlSafe);

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string WithoutBlanks(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (!IsBlank(c)) clean.push_back(c);
    }
    return clean;
}

// Every group of three bytes becomes four characters; a last group of one or two bytes
// becomes two or three, followed by fill when asked.
std::string EncodeWith(std::span<const std::uint8_t> bytes, const char* alphabet, bool fill) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        if (count > 1) n |= std::uint32_t{bytes[i + 1]} << 8;
        if (count > 2) n |= bytes[i + 2];
        for (std::size_t k = 0; k <= count; ++k) out.push_back(alphabet[(n >> (18 - 6 * k)) & 63]);
        if (fill) out.append(3 - count, '=');
    }
    return out;
}

// Characters of `clean` (no blanks, no fill) in groups of four, the last group two to four long.
std::optional<std::vector<std::uint8_t>> DecodeGroups(std::string_view clean, const std::array<int, 256>& values) {
    if (clean.size() % 4 == 1) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(clean.size() / 4 * 3 + 2);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        const std::size_t count = std::min<std::size_t>(4, clean.size() - i);
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = 0;
            if (k < count) value = values[static_cast<unsigned char>(clean[i + k])];
            if (value < 0) return std::nullopt;
            n = (n << 6) | static_cast<std::uint32_t>(value);
        }
        for (std::size_t k = 0; k + 1 < count; ++k) out.push_back(static_cast<std::uint8_t>((n >> (16 - 8 * k)) & 0xff));
    }
    return out;
}

}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) { return EncodeWith(bytes, kStandard, true); }

std::optional<std::vector<std::uint8_t>> Decode(std::string_view text) {
    std::string clean = WithoutBlanks(text);
    if (clean.size() % 4 != 0) return std::nullopt;
    std::size_t fill = 0;
    if (!clean.empty() && clean.back() == '=') fill = clean.size() >= 2 && clean[clean.size() - 2] == '=' ? 2 : 1;
    clean.resize(clean.size() - fill);
    return DecodeGroups(clean, kStandardValues);
}

std::string EncodeUrlSafe(std::span<const std::uint8_t> bytes) { return EncodeWith(bytes, kUrlSafe, false); }

std::optional<std::vector<std::uint8_t>> DecodeUrlSafe(std::string_view text) {
    return DecodeGroups(WithoutBlanks(text), kUrlSafeValues);
}

}  // namespace base64
