#include "app/track_command.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/results_report.h"
#include "engine/services/log.h"
#include "game/headless/frame_clock.h"
#include "game/headless/headless_game.h"
#include "game/saves/save_collection.h"

using nlohmann::ordered_json;

namespace track_command {

namespace {

// A raced save is given up after this much game time.
constexpr float kLongestRace = 600.0f;

int Refuse(const std::string& why) {
    std::cerr << "gridracer: " << why << "\n";
    return 2;
}

// A document is told from a collection by its own members.
bool IsDocument(const ordered_json& value) { return value.is_object() && value.contains("track") && value.contains("data"); }

}  // namespace

std::optional<ordered_json> ReadSaveFile(const std::string& path, const std::string& id, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<ordered_json> top = save_collection::Parse(text.str());
    if (!top) {
        error = path + " holds no JSON object";
        return std::nullopt;
    }
    // A settings file: the collection is the text stored under "saveTrack".
    if (const auto stored = top->find("saveTrack"); stored != top->end() && stored->is_object() && stored->contains("string")) {
        const ordered_json& value = (*stored)["string"];
        std::optional<ordered_json> collection = value.is_string() ? save_collection::Parse(value.get<std::string>()) : std::nullopt;
        if (!collection) {
            error = path + ": the stored saves are not a JSON object";
            return std::nullopt;
        }
        top = std::move(collection);
    }

    if (IsDocument(*top)) return top;
    if (!id.empty()) {
        const auto member = top->find(id);
        if (member != top->end()) return *member;
        error = path + " holds no save " + id;
    } else if (top->size() == 1) {
        return top->begin().value();
    } else {
        error = path + " holds " + std::to_string(top->size()) + " saves: choose one with --id";
    }
    return std::nullopt;
}

int RaceTrackFile(const std::string& path, const std::string& id, const FrameTimes& frames) {
    std::string error;
    const std::optional<ordered_json> document = ReadSaveFile(path, id, error);
    return document ? RaceDocument(*document, frames) : Refuse(error);
}

int RaceDocument(const ordered_json& document, const FrameTimes& frames) {
    engine::Log::SetQuiet(true);
    headless_game::Options options;
    // Long tracks take longer than three minutes to drive; the fail-safe ends a stuck race.
    options.raceSeconds = kLongestRace;
    if (!frames.text.empty()) {
        std::optional<FrameClock> clock = FrameClock::Parse(frames.text, frames.seed);
        if (!clock) return Refuse("--frame-time needs seconds (T) or a range of seconds (A-B)");
        options.clock = std::make_shared<FrameClock>(*clock);
    }
    const headless_game::Result result = headless_game::PlaySave(document, options);
    if (!result.built) return Refuse(result.error);
    if (options.clock) std::cout << "frames " << options.clock->frames() << " of " << frames.text << " s\n";
    return results_report::Print(result, options.raceSeconds);
}

}  // namespace track_command
