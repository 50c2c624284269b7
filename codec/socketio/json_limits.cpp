#include "codec/socketio/json_limits.h"

namespace codec::socketio {
namespace {

// Deepest nesting of arrays and objects outside string literals. Stops counting once the
// limit is passed; the text need not be valid JSON.
std::size_t NestingDepth(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                ++depth;
                if (depth > deepest) deepest = depth;
                if (deepest > limit) return deepest;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

}  // namespace

ParseResult<nlohmann::ordered_json> ParseJson(std::string_view text, const JsonLimits& limits) {
    using Result = ParseResult<nlohmann::ordered_json>;
    if (text.size() > limits.maxBytes) return Result::Fail("JSON payload too large");
    // The depth is checked before parsing: nlohmann parses deep input fine, but dumping or
    // copying such a value later recurses once per level.
    if (NestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        return Result::Fail("JSON payload nested too deeply");
    }
    auto value = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return Result::Fail("invalid JSON payload");
    return Result::Ok(std::move(value));
}

}  // namespace codec::socketio
