#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "codec/json/json_reader.h"

namespace net {

// The deepest nesting of a cloud reply read here. A Firestore document needs about ten levels
// (document, "fields", a field, "mapValue", "fields", ... for the game's nested maps); the
// sign-in replies and the cloud settings file need two. Decoding a document recurses once per
// level, so deeper replies are refused before they are parsed.
inline constexpr std::size_t kMaxDocumentDepth = 16;

// A Listen channel frame wraps a document five levels down: the frame's list, one entry
// [id, payload], the payload's list, the message object, "documentChange" and its "document".
inline constexpr std::size_t kMaxChannelFrameDepth = kMaxDocumentDepth + 5;

// A reply's JSON, or a discarded value when it is not JSON or nests deeper than maxDepth.
inline nlohmann::json ParseReply(std::string_view text, std::size_t maxDepth = kMaxDocumentDepth) {
    return codec::json::Read(text, maxDepth).value;
}

}  // namespace net
