#include "codec/socketio/json_limits.h"

#include "codec/json/json_reader.h"

namespace codec::socketio {

ParseResult<nlohmann::ordered_json> ParseJson(std::string_view text, const JsonLimits& limits) {
    using Result = ParseResult<nlohmann::ordered_json>;
    if (text.size() > limits.maxBytes) return Result::Fail("JSON payload too large");
    // The depth is checked before parsing: nlohmann parses deep input fine, but dumping or
    // copying such a value later recurses once per level.
    auto read = codec::json::ReadOrdered(text, limits.maxDepth);
    if (read.error == codec::json::ReadError::tooDeep) return Result::Fail("JSON payload nested too deeply");
    if (!read.ok()) return Result::Fail("invalid JSON payload");
    return Result::Ok(std::move(read.value));
}

}  // namespace codec::socketio
