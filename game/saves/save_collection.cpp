#include "game/saves/save_collection.h"

#include "codec/json/json_reader.h"
#include "codec/json/json_salvage.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"

namespace save_collection {
namespace {

// The last collection read or written, with the exact text it was parsed from or written
// as. A read compares the stored text with it, so a change by anyone (another process, a
// cloud download, an opened share code) is parsed afresh, and an unchanged text is not.
struct Parsed {
    std::string key;
    std::string text;
    nlohmann::ordered_json collection;
    bool valid = false;
    // The text did not read whole (see Stored).
    bool salvaged = false;
    std::string problem;
};

Parsed& LastParsed() {
    static Parsed parsed;
    return parsed;
}

void Remember(const std::string& key, const std::string& text, const nlohmann::ordered_json& collection, bool salvaged = false,
              const std::string& problem = {}) {
    Parsed& last = LastParsed();
    last.key = key;
    last.text = text;
    last.collection = collection;
    last.valid = true;
    last.salvaged = salvaged;
    last.problem = problem;
}

// The saves of a text that does not read whole: every member read to its end; the one the
// text ends inside is left out (a save cut short would open as another track).
nlohmann::ordered_json Salvage(const std::string& key, const std::string& text, const std::string& problem) {
    const auto salvaged = codec::json::SalvageOrdered(text, {kMaxDepth, /*mendStrayQuotes=*/false});
    nlohmann::ordered_json collection = nlohmann::ordered_json::object();
    std::size_t cut = 0;
    for (const auto& member : salvaged.members) {
        if (member.cutShort) {
            ++cut;
            continue;
        }
        collection[member.key] = member.value;
    }
    if (collection.empty()) return collection;
    engine::Log::Line("Track saves: the stored \"", key, "\" ", problem, "; ", collection.size(), " save", collection.size() == 1 ? "" : "s",
                      " read, ", salvaged.lostParts + cut, " damaged part", salvaged.lostParts + cut == 1 ? "" : "s", " left out");
    return collection;
}

}  // namespace

Stored Read(const std::string& key) {
    engine::SettingsStore& store = engine::SettingsStore::Default();
    Stored stored;
    stored.present = store.HasKey(key);
    if (!stored.present) return stored;
    stored.text = store.GetString(key);
    const Parsed& last = LastParsed();
    if (last.valid && last.key == key && last.text == stored.text) {
        stored.collection = last.collection;
        stored.salvaged = last.salvaged;
        stored.problem = last.problem;
        return stored;
    }
    stored.collection = Parse(stored.text, &stored.problem);
    if (!stored.collection) {
        // A text with no save left in it reads as none: it stays as it is until a save.
        nlohmann::ordered_json salvaged = Salvage(key, stored.text, stored.problem);
        if (salvaged.empty()) return stored;
        stored.collection = std::move(salvaged);
        stored.salvaged = true;
    }
    Remember(key, stored.text, *stored.collection, stored.salvaged, stored.problem);
    return stored;
}

std::optional<nlohmann::ordered_json> Parse(const std::string& text, std::string* problem) {
    codec::json::ReadResult<nlohmann::ordered_json> read = codec::json::ReadOrdered(text, kMaxDepth);
    std::string why;
    if (!read.ok()) {
        why = codec::json::Describe(read.error, kMaxDepth);
    } else if (!read.value.is_object()) {
        why = "is not a JSON object";
    }
    if (problem) *problem = why;
    if (!why.empty()) return std::nullopt;
    return std::move(read.value);
}

std::string Serialize(const nlohmann::ordered_json& collection) {
    // Strings that came in as valid JSON are valid UTF-8; replace guards the rest.
    return collection.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Write(const std::string& key, const nlohmann::ordered_json& collection) {
    const std::string text = Serialize(collection);
    engine::SettingsStore::Default().SetString(key, text);
    Remember(key, text, collection);
}

std::string KeepAside(const std::string& key, const std::string& text, const std::string& problem, const std::string& then) {
    engine::SettingsStore& store = engine::SettingsStore::Default();
    std::string aside;
    for (int n = 1;; ++n) {
        aside = key + ".unreadable-" + std::to_string(n);
        if (!store.HasKey(aside)) break;
    }
    store.SetString(aside, text);
    engine::Log::Line("Track saves: the stored \"", key, "\" ", problem, "; kept it under \"", aside, "\" and ", then);
    return aside;
}

void WriteOver(const std::string& key, const Stored& stored, const nlohmann::ordered_json& collection) {
    if (stored.present && !stored.collection) KeepAside(key, stored.text, stored.problem, "started a new collection");
    if (stored.salvaged) KeepAside(key, stored.text, stored.problem, "kept the saves that read");
    Write(key, collection);
}

}  // namespace save_collection
