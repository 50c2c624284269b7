// Fuzz target for the JSON salvage reader: any input is read without a crash and without a
// value nested past the bound, and an object that reads whole reads the same, member for
// member, through the salvage reader.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "codec/json/json_reader.h"
#include "codec/json/json_salvage.h"

namespace {

constexpr std::size_t kDepth = 6;

std::size_t Depth(const nlohmann::ordered_json& value) {
    if (!value.is_structured()) return 0;
    std::size_t deepest = 0;
    for (const auto& element : value) {
        const std::size_t d = Depth(element);
        if (d > deepest) deepest = d;
    }
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool mend : {false, true}) {
        const auto salvaged = codec::json::SalvageOrdered(text, {kDepth, mend});
        for (const auto& member : salvaged.members) {
            // The object is level 1, so a member's value may nest kDepth - 1 levels.
            if (Depth(member.value) > kDepth - 1) std::abort();
        }
        const auto whole = codec::json::ReadOrdered(text, kDepth);
        if (!whole.ok() || !whole.value.is_object()) continue;
        if (salvaged.lostParts != 0 || salvaged.cutShort) std::abort();
        nlohmann::ordered_json same = nlohmann::ordered_json::object();
        for (const auto& member : salvaged.members) same[member.key] = member.value;
        if (same != whole.value) std::abort();
    }
    return 0;
}
