#pragma once

// Reading JSON that comes from outside the game (stored files, cloud replies, room payloads).
//
// nlohmann parses any depth without recursion, but copying, dumping or walking the parsed value
// recurses once per level of nesting: a stored text nested a hundred thousand levels deep
// overflows the stack long after it was read. Every outside text is therefore read with a
// depth bound chosen where its format is read, a little above the deepest valid text of that
// format; the depth is counted on the raw text before anything is built from it.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace codec::json {

// Why a text was not read.
enum class ReadError {
    none,
    notJson,   // not one complete JSON text
    tooDeep,   // arrays and objects nested deeper than the bound
};

// A parsed value, or the reason there is none (then the value is discarded).
template <typename BasicJson>
struct ReadResult {
    // The parsed value; is_discarded() unless ok().
    BasicJson value = BasicJson(nlohmann::detail::value_t::discarded);
    // Why the text was refused; none when it was read.
    ReadError error = ReadError::none;

    bool ok() const { return error == ReadError::none; }
};

// The deepest nesting of arrays and objects in text, outside string literals ("[]" is 1,
// "[{}]" is 2). Counting stops once it passes limit, so the answer is then limit + 1. The text
// need not be valid JSON.
std::size_t NestingDepth(std::string_view text, std::size_t limit);

// Parses text when its arrays and objects nest at most maxDepth deep.
ReadResult<nlohmann::ordered_json> ReadOrdered(std::string_view text, std::size_t maxDepth);
ReadResult<nlohmann::json> Read(std::string_view text, std::size_t maxDepth);

// A short description of the error for log lines: "is not valid JSON", "is nested deeper
// than 8 levels".
std::string Describe(ReadError error, std::size_t maxDepth);

}  // namespace codec::json
