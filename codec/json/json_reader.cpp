#include "codec/json/json_reader.h"

namespace codec::json {
namespace {

template <typename BasicJson>
ReadResult<BasicJson> ReadBounded(std::string_view text, std::size_t maxDepth) {
    ReadResult<BasicJson> result;
    if (NestingDepth(text, maxDepth) > maxDepth) {
        result.error = ReadError::tooDeep;
        return result;
    }
    result.value = BasicJson::parse(text, nullptr, /*allow_exceptions=*/false);
    if (result.value.is_discarded()) result.error = ReadError::notJson;
    return result;
}

}  // namespace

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

ReadResult<nlohmann::ordered_json> ReadOrdered(std::string_view text, std::size_t maxDepth) {
    return ReadBounded<nlohmann::ordered_json>(text, maxDepth);
}

ReadResult<nlohmann::json> Read(std::string_view text, std::size_t maxDepth) {
    return ReadBounded<nlohmann::json>(text, maxDepth);
}

std::string Describe(ReadError error, std::size_t maxDepth) {
    switch (error) {
        case ReadError::none: return "was read";
        case ReadError::notJson: return "is not valid JSON";
        case ReadError::tooDeep: return "is nested deeper than " + std::to_string(maxDepth) + " levels";
    }
    return "is not readable";
}

}  // namespace codec::json
