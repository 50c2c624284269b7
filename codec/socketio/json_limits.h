#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "codec/socketio/parse_result.h"

namespace codec::socketio {

// Bounds for JSON received from a peer, so a hostile or broken server cannot exhaust memory or
// the stack of code that later walks the value.
struct JsonLimits {
    std::size_t maxBytes = 1'000'000;  // Engine.IO's default maxPayload
    std::size_t maxDepth = 64;         // nesting of arrays and objects
};

// Parses a complete JSON text within the limits. Keeps object member order.
ParseResult<nlohmann::ordered_json> ParseJson(std::string_view text, const JsonLimits& limits);

}  // namespace codec::socketio
