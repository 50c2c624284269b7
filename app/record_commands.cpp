#include "app/record_commands.h"

#include <iostream>

#include "game/headless/headless_replay.h"
#include "game/saves/record_command.h"
#include "game/saves/record_files.h"
#include "game/saves/save_system.h"

namespace record_commands {

std::string CheckRequest(const Request& request, bool headless, bool framesOnly, bool save) {
    const int asked = (request.record ? 1 : 0) + (request.replayId ? 1 : 0) + (request.list ? 1 : 0);
    if (asked == 0) return {};
    if (asked > 1) return "--record, --replay and --records go one at a time";
    if (request.list) return headless || save || framesOnly ? "--records goes alone" : "";
    if (!headless) return request.record ? "--record goes with --headless" : "--replay goes with --headless";
    if (framesOnly) return "--frames and --frame-time do not go with --record or --replay";
    if (request.replayId && save) return "--save does not go with --replay";
    return {};
}

int PlayAndRecord(const headless_game::Options& options) {
    headless_game::Options game = options;
    std::optional<std::string> id;
    game.afterRace = [&id](engine::Engine&) { id = record_command::RecordFinishedRace(); };
    const headless_game::Result result = headless_game::Play(game);
    if (!result.error.empty()) {
        std::cerr << "gridracer: " << result.error << "\n";
        return 1;
    }
    if (result.results.empty()) {
        std::cerr << "gridracer: the player's car did not reach the finish within " << game.raceSeconds << " s; nothing recorded\n";
        return 1;
    }
    for (const std::string& line : result.results) std::cout << line << "\n";
    std::cout << record_command::ReportLine(id) << "\n";
    return id ? 0 : 1;
}

int Replay(const std::string& id) {
    if (!record_files::IsValidRecordId(id)) {
        std::cerr << "gridracer: \"" << id << "\" is not a record id (letters, digits, _ and - only)\n";
        return 2;
    }
    const headless_replay::Result result = headless_replay::Play(id);
    if (!result.played) {
        std::cerr << "gridracer: record " << id << ": " << result.error << "\n";
        return 2;
    }
    if (result.results.empty()) {
        std::cerr << "gridracer: the replay of " << id << " did not end within its time\n";
        return 1;
    }
    for (const std::string& line : result.results) std::cout << line << "\n";
    return 0;
}

int ListRecords() {
    const std::vector<std::string> lines = record_command::ListLines();
    if (const auto rebuilt = SaveSystem::TakeRebuiltNotice()) {
        std::cerr << "gridracer: the record index was damaged or missing; made it again from the " << *rebuilt << " record"
                  << (*rebuilt == 1 ? "" : "s") << " found\n";
    }
    for (const std::string& line : lines) std::cout << line << "\n";
    return 0;
}

}  // namespace record_commands
