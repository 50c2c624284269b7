/*
 * Turns a cloud copy into document fields and names, and reads them back. For a large copy, Split
 * makes the pieces, NewUploadName gives them a common name, and PartFields and ManifestFields
 * describe them. ReadManifest and ReadPart check what comes back and answer nullopt for fields
 * that do not fit, so a caller can tell a foreign or stale document from a good one. Nothing here
 * keeps state or touches the network.
 */
#include "game/cloud/cloud_save_layout.h"

#include <ctime>
#include <random>

#include "game/saves/save_time.h"

namespace cloud_save_layout {

std::vector<std::string> Split(std::string_view text, std::size_t limit) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        // With limit 4, "abc" followed by a two-byte character (5 bytes) gives end = 4, which is
        // that character's second byte; end backs off to 3 and the pieces are 3 and 2 bytes long.
        // The end > start + 1 test keeps at least one byte in a piece, so the outer loop moves on
        // even through malformed text.
        std::size_t end = std::min(text.size(), start + limit);
        // Back off continuation bytes (10xxxxxx) so the cut falls before a character's first byte.
        while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        pieces.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

std::string PartName(const std::string& upload, std::int64_t index) { return upload + "-" + std::to_string(index); }

// The hyphen must follow the upload name directly, with something after it: for upload "ab",
// "ab-0" belongs, while "abc-0" and "ab-" do not.
bool IsPartOf(std::string_view partName, const std::string& upload) {
    return partName.size() > upload.size() + 1 && partName.substr(0, upload.size()) == upload && partName[upload.size()] == '-';
}

net::FieldMap ManifestFields(const Manifest& manifest) {
    return {{"text", ""},
            {"manifest", net::FieldMap{{"upload", manifest.upload},
                                       {"parts", manifest.parts},
                                       {"bytes", manifest.bytes},
                                       {"saves", manifest.saves}}}};
}

std::optional<Manifest> ReadManifest(const net::FieldMap& fields) {
    auto found = fields.find("manifest");
    if (found == fields.end() || !found->second.AsMap()) return std::nullopt;
    const net::FieldMap& map = *found->second.AsMap();
    auto text = [&](const char* key) -> const std::string* {
        auto it = map.find(key);
        return it == map.end() ? nullptr : it->second.AsString();
    };
    auto number = [&](const char* key) -> std::optional<std::int64_t> {
        auto it = map.find(key);
        // A negative count is treated like a missing one.
        if (it == map.end() || !it->second.AsInteger() || *it->second.AsInteger() < 0) return std::nullopt;
        return *it->second.AsInteger();
    };
    const std::string* upload = text("upload");
    const auto parts = number("parts");
    const auto bytes = number("bytes");
    if (!upload || upload->empty() || !parts || !bytes) return std::nullopt;
    // The save count is informative, so a manifest without it still reads, with 0.
    return Manifest{*upload, *parts, *bytes, number("saves").value_or(0)};
}

net::FieldMap PartFields(const std::string& upload, std::int64_t index, std::string text) {
    return {{"upload", upload}, {"index", index}, {"text", std::move(text)}};
}

std::optional<std::string> ReadPart(const net::FieldMap& fields, const std::string& upload, std::int64_t index) {
    auto field = [&](const char* key) -> const net::FieldValue* {
        auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    };
    const net::FieldValue* owner = field("upload");
    const net::FieldValue* number = field("index");
    const net::FieldValue* text = field("text");
    // All three checks matter to a download: a part of another upload, or one at the wrong index,
    // would otherwise be joined into the text unnoticed.
    if (!owner || !owner->AsString() || *owner->AsString() != upload) return std::nullopt;
    if (!number || !number->AsInteger() || *number->AsInteger() != index) return std::nullopt;
    if (!text || !text->AsString()) return std::nullopt;
    return *text->AsString();
}

std::string NewUploadName() {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device source;
    std::string name;
    for (int i = 0; i < 16; ++i) name.push_back(kDigits[source() % 36]);
    return name;
}

std::string LocalTimeText(const std::string& updateTime) {
    std::tm utc{};
    // "yyyy-MM-ddTHH:mm:ss" first; fractions and the zone letter follow.
    if (updateTime.size() < 19 || !strptime(updateTime.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &utc)) return {};
    // timegm takes the fields as UTC, where mktime would take them as local time and shift the
    // result by the zone's offset.
    const std::time_t seconds = timegm(&utc);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    // std::tm counts years from 1900 and months from 0, so 127 and 0 become 2027 and 1.
    return save_time::TimeText({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

}  // namespace cloud_save_layout
