#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Standard base64 (RFC 4648 section 4): alphabet A-Z, a-z, 0-9, "+", "/", "=" fill at the end,
// no line breaks. The URL-safe form (section 5) uses "-" and "_" and no fill, so that a text
// passes through links and chat windows unchanged.
namespace base64 {

std::string Encode(std::span<const std::uint8_t> bytes);

// Blanks and line breaks are ignored, as the usual readers do. Empty when the text has a
// character outside the alphabet, a length that is not a multiple of four once blanks are
// dropped, or fill anywhere but in the last one or two places.
std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);

std::string EncodeUrlSafe(std::span<const std::uint8_t> bytes);

// Blanks and line breaks are ignored. Empty when the text has a character outside the URL-safe
// alphabet (fill included) or a length that leaves a single character over.
std::optional<std::vector<std::uint8_t>> DecodeUrlSafe(std::string_view text);

}  // namespace base64
