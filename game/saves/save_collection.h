#pragma once

#include <cstddef>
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
    // Why there is no collection, for log lines ("is not a JSON object"); empty otherwise.
    std::string problem;
};

// The deepest nesting a stored collection may have: it needs four levels (the collection, a
// save, its "track", one piece). Deeper text is unreadable and never built into a value.
inline constexpr std::size_t kMaxDepth = 8;

Stored Read(const std::string& key);
// Parses text; empty when it is not JSON, nests deeper than kMaxDepth or is not an object, and
// then *problem (when given) says which.
std::optional<nlohmann::ordered_json> Parse(const std::string& text, std::string* problem = nullptr);
// Compact text, as the collection is stored.
std::string Serialize(const nlohmann::ordered_json& collection);
void Write(const std::string& key, const nlohmann::ordered_json& collection);
// Moves an unreadable stored text to a key of its own ("<key>.unreadable-1", "-2", ...) so
// that no save is lost, logs it with the problem and returns the key used.
std::string KeepAside(const std::string& key, const std::string& text, const std::string& problem);

}  // namespace save_collection
