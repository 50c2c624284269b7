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
    // Why the text did not read whole, for log lines ("is not a JSON object"); empty when it did.
    std::string problem;
    // The text did not read whole: collection holds the saves that did (a damaged byte costs
    // only the save it is in). Writing the collection back keeps the text aside first.
    bool salvaged = false;
};

// The deepest nesting a stored collection may have: it needs four levels (the collection, a
// save, its "track", one piece). Deeper text is unreadable and never built into a value.
inline constexpr std::size_t kMaxDepth = 8;

// The stored collection; a text that does not read whole gives the saves that do read.
Stored Read(const std::string& key);
// Parses text; empty when it is not JSON, nests deeper than kMaxDepth or is not an object, and
// then *problem (when given) says which.
std::optional<nlohmann::ordered_json> Parse(const std::string& text, std::string* problem = nullptr);
// Compact text, as the collection is stored.
std::string Serialize(const nlohmann::ordered_json& collection);
void Write(const std::string& key, const nlohmann::ordered_json& collection);
// Moves an unreadable stored text to a key of its own ("<key>.unreadable-1", "-2", ...) so
// that no save is lost, logs it with the problem and what happens `then`, and returns the key
// used.
std::string KeepAside(const std::string& key, const std::string& text, const std::string& problem, const std::string& then);
// Stores collection, the one read as stored (or made anew when none was): a text that did
// not read whole is first kept aside, so that the saves it still holds are never written over.
void WriteOver(const std::string& key, const Stored& stored, const nlohmann::ordered_json& collection);

}  // namespace save_collection
