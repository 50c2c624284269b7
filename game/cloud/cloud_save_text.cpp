#include "game/cloud/cloud_save_text.h"

#include "game/saves/save_collection.h"

namespace cloud_save_text {

namespace {

std::optional<nlohmann::ordered_json> Collection(const std::string& text) {
    auto collection = save_collection::Parse(text);
    if (!collection) return std::nullopt;
    for (const auto& [id, save] : collection->items()) {
        if (!save.is_object()) return std::nullopt;
    }
    return collection;
}

}  // namespace

std::optional<std::string> CloudCopy(const std::string& stored) {
    auto collection = Collection(stored);
    if (!collection) return std::nullopt;
    // Only this copy loses its pictures; the device keeps them.
    for (auto& [id, save] : collection->items()) save.erase("img");
    return save_collection::Serialize(*collection);
}

bool IsSaveCollection(const std::string& text) { return Collection(text).has_value(); }

int CountSaves(const std::string& text) {
    auto collection = Collection(text);
    return collection ? static_cast<int>(collection->size()) : 0;
}

int CountMissingFrom(const std::string& cloud, const std::string& device) {
    auto theirs = Collection(cloud);
    if (!theirs) return 0;
    const auto ours = save_collection::Parse(device);
    int missing = 0;
    for (const auto& [id, save] : theirs->items()) missing += !(ours && ours->contains(id));
    return missing;
}

}  // namespace cloud_save_text
