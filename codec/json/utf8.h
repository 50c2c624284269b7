#pragma once

#include <cstddef>
#include <string_view>

// Strict UTF-8 as JSON text must hold it: no overlong forms, no surrogates, nothing above
// U+10FFFF. One reading shared by the writer, the salvage reader and the stored settings.
namespace codec::json {

// Length of the well-formed sequence starting at text[i], or 0 when it is not one. On failure,
// *skip (when given) is the length of the maximal ill-formed prefix (at least 1), so that one
// broken sequence becomes one replacement character.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i, std::size_t* skip = nullptr);

// Every byte of text belongs to a well-formed sequence.
bool IsValidUtf8(std::string_view text);

}  // namespace codec::json
