#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui::utf8 {

// Byte length of the character that starts with lead byte c (1 for a stray or broken byte,
// so a walk over bad text always moves on).
std::size_t SequenceLength(unsigned char c);

// The code point at text[at] and its byte length; U+FFFD for a broken sequence.
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length);
void Append(std::string& out, char32_t codePoint);

// Number of characters (code points).
std::size_t Count(std::string_view text);
// Byte offset of the boundary before or after the character at or around byte at.
std::size_t Previous(std::string_view text, std::size_t at);
std::size_t Next(std::string_view text, std::size_t at);
// The first `limit` characters of text, never cutting a character.
std::string_view Head(std::string_view text, std::size_t limit);

// Control characters (C0, DEL, C1), line and paragraph separators: never part of a one-line text.
bool IsControl(char32_t codePoint);
// text without its control characters and broken sequences.
std::string Printable(std::string_view text);

}  // namespace engine::ui::utf8
