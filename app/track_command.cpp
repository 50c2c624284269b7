#include "app/track_command.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/services/log.h"
#include "game/headless/headless_game.h"
#include "game/saves/save_collection.h"

using nlohmann::ordered_json;

namespace track_command {

namespace {

int Refuse(const std::string& why) {
    std::cerr << "gridracer: " << why << "\n";
    return 2;
}

// A document is told from a collection by its own members.
bool IsDocument(const ordered_json& value) { return value.is_object() && value.contains("track") && value.contains("data"); }

}  // namespace

int RaceTrackFile(const std::string& path, const std::string& id) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<ordered_json> top = save_collection::Parse(text.str());
    if (!top) return Refuse(path + " holds no JSON object");
    // A settings file: the collection is the text stored under "saveTrack".
    if (const auto stored = top->find("saveTrack"); stored != top->end() && stored->is_object() && stored->contains("string")) {
        const ordered_json& value = (*stored)["string"];
        std::optional<ordered_json> collection = value.is_string() ? save_collection::Parse(value.get<std::string>()) : std::nullopt;
        if (!collection) return Refuse(path + ": the stored saves are not a JSON object");
        top = std::move(collection);
    }

    ordered_json document;
    if (IsDocument(*top)) {
        document = *top;
    } else if (!id.empty()) {
        const auto member = top->find(id);
        if (member == top->end()) return Refuse(path + " holds no save " + id);
        document = *member;
    } else if (top->size() == 1) {
        document = top->begin().value();
    } else {
        return Refuse(path + " holds " + std::to_string(top->size()) + " saves: choose one with --id");
    }

    engine::Log::SetQuiet(true);
    headless_game::Options options;
    const headless_game::Result result = headless_game::PlaySave(document, options);
    if (!result.built) return Refuse(result.error);
    if (!result.error.empty()) {
        std::cerr << "gridracer: " << result.error << "\n";
        return 1;
    }
    if (result.results.empty()) {
        std::cerr << "gridracer: the player's car did not reach the finish within " << options.raceSeconds << " s\n";
        return 1;
    }
    for (const std::string& line : result.results) std::cout << line << "\n";
    return 0;
}

}  // namespace track_command
