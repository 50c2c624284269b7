#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The stored collection of track saves: one stored string holding a JSON object whose
// member names are save ids and whose values are save documents.
namespace save_collection {

// What the stored setting holds.
struct Stored {
    // The setting exists.
    bool present = false;
    // Its text, as stored.
    std::string text;
    // The parsed collection; empty when the text is not a JSON object.
    std::optional<nlohmann::ordered_json> collection;
};

Stored Read(const std::string& key);
// Parses text; empty when it is not JSON or not an object.
std::optional<nlohmann::ordered_json> Parse(const std::string& text);
// Compact text, as the collection is stored.
std::string Serialize(const nlohmann::ordered_json& collection);
void Write(const std::string& key, const nlohmann::ordered_json& collection);
// Moves an unreadable stored text to a key of its own ("<key>.unreadable-1", "-2", ...) so
// that no save is lost, logs it and returns the key used.
std::string KeepAside(const std::string& key, const std::string& text);

}  // namespace save_collection
