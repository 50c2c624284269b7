// Grid Racer: the windowed game, and the same engine without a window for the command line.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/app_start.h"
#include "app/cloud_command.h"
#include "app/record_commands.h"
#include "app/online_command.h"
#include "app/results_report.h"
#include "app/screenshots.h"
#include "app/share_command.h"
#include "app/track_command.h"
#include "engine/core/engine.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/sdl_window.h"
#include "engine/services/log.h"
#include "game/headless/headless_game.h"
#include "game/saves/save_command.h"
#include "game/scenes/scene_list.h"

namespace {

constexpr const char* kUsage =
    "usage: gridracer                       play in a window\n"
    "       gridracer --headless [--width W] [--height H] [--seed S] [--save]\n"
    "                                       play one offline game without a window: a track built through the\n"
    "                                       build screen from the start gate to the finish gate, then the race;\n"
    "                                       prints the results panel (W even 4..20, default 8; H 1..3, default 1);\n"
    "                                       --save stores the built track with the track saves and prints its id\n"
    "       gridracer --headless [--width W] [--height H] [--seed S] --record\n"
    "                                       the same game, then saves a record of the race and prints its id\n"
    "       gridracer --headless --replay ID\n"
    "                                       replays a stored race record and prints its results panel\n"
    "       gridracer --records             lists the stored race records, newest first:\n"
    "                                       id, date, distance and grid size separated by tabs\n"
    "       gridracer --headless --track FILE [--id ID] [--frame-time T|A-B [--seed S]]\n"
    "                                       race a track save document (one document, or a stored collection\n"
    "                                       of saves and the id of one) and print the results panel; with\n"
    "                                       --frame-time every frame takes T seconds, or a time drawn from A to B\n"
    "                                       by the seed, and `frames N of T s` comes first\n"
    "       gridracer --share-code FILE [--id ID]\n"
    "                                       print the share code of a track save (FILE as for --track)\n"
    "       gridracer --headless --code CODE [--frame-time T|A-B [--seed S]]\n"
    "                                       race the track of a share code and print the results panel\n"
    "       gridracer --headless [--frames N] [--frame-time SECONDS]\n"
    "                                       run the game from its first scene without a window\n"
    "       gridracer --headless --online create [--server URL] [--width W --height H]\n"
    "       gridracer --headless --online join CODE [--server URL]\n"
    "                                       one player of an online room through the game server (default\n"
    "                                       ws://127.0.0.1:3000/socket.io/): prints room CODE (create), plays its\n"
    "                                       turns, races, prints one piece NAME COLUMN ROW LEVEL YAW line per placed\n"
    "                                       piece and the results panel\n"
    "       gridracer --screenshots DIR     render the menu, the game scene (building, racing, results), the race\n"
    "                                       records and a replay, and the look-test scene and interface\n"
    "                                       offscreen into PNG files\n"
    "       gridracer --cloud sign-in-guest|upload|download|status|sign-out [--force]\n"
    "                                       sign in as a guest, copy the track saves to the cloud or back, show or\n"
    "                                       end the sign-in; prints \"ok <what>\" or \"error <code>\", and for an\n"
    "                                       error maybe a second line, two spaces and the detail. Upload and\n"
    "                                       download refuse to replace tracks unless --force is given. The codes:\n";

// Reads a positive number from argv[i + 1]; false when missing or not a number.
template <typename T>
bool ReadNumber(int argc, char** argv, int& i, T& out) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    const char* text = argv[++i];
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || value <= 0) return false;
    out = static_cast<T>(value);
    return true;
}

// Reads a whole number from argv[i + 1]; false when missing or not a whole number.
bool ReadInteger(int argc, char** argv, int& i, long long& out) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    const char* text = argv[++i];
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && errno == 0;
}

// One offline game without a window; its results panel as the player reads it. With save,
// the track is stored once it is built and the save line comes first.
int PlayHeadlessGame(headless_game::Options options, bool save) {
    std::optional<std::string> saveId;
    if (save) options.afterBuild = [&saveId](engine::Engine& engine) { saveId = save_command::SaveCurrentTrack(engine); };
    const headless_game::Result result = headless_game::Play(options);
    if (save) std::cout << save_command::ReportLine(saveId) << "\n";
    return results_report::Print(result, options.raceSeconds);
}

int BadArguments(const std::string& why) {
    std::cerr << "gridracer: " << why << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    int frames = 60;
    float frameTime = 0.02f;
    // The whole offline game runs unless only frames of the first scene were asked for.
    bool framesOnly = false;
    // Store the track built by the headless run with the track saves.
    bool save = false;
    headless_game::Options game;
    // Race records: --record, --replay ID, --records.
    record_commands::Request records;
    // A track save to race instead of building one, and the save's id in a collection.
    std::string trackFile, trackId;
    // A track save whose share code to print; a share code to race.
    std::string shareFile, code;
    // --frame-time as given, for a raced track or code.
    track_command::FrameTimes raceFrames;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames") {
            if (!ReadNumber(argc, argv, i, frames)) return BadArguments("--frames needs a positive whole number");
            framesOnly = true;
        } else if (arg == "--frame-time") {
            if (i + 1 >= argc) return BadArguments("--frame-time needs a positive number of seconds");
            raceFrames.text = argv[i + 1];
            // A raced track also takes a range of times (A-B); frames alone take one time.
            if (!ReadNumber(argc, argv, i, frameTime)) frameTime = 0.0f;
        } else if (arg == "--width" || arg == "--height") {
            long long value = 0;
            if (!ReadInteger(argc, argv, i, value) || value < -1000 || value > 1000) return BadArguments(arg + " needs a whole number");
            (arg == "--width" ? game.width : game.height) = static_cast<int>(value);
        } else if (arg == "--seed") {
            long long value = 0;
            if (!ReadInteger(argc, argv, i, value) || value < 0 || value > 0xFFFFFFFFLL) {
                return BadArguments("--seed needs a whole number from 0 to 4294967295");
            }
            game.seed = static_cast<std::uint32_t>(value);
            raceFrames.seed = game.seed;
        } else if (arg == "--track" || arg == "--id") {
            if (i + 1 >= argc) return BadArguments(arg + (arg == "--track" ? " needs a file" : " needs a save id"));
            (arg == "--track" ? trackFile : trackId) = argv[++i];
        } else if (arg == "--share-code" || arg == "--code") {
            if (i + 1 >= argc) return BadArguments(arg + (arg == "--code" ? " needs a share code" : " needs a file"));
            (arg == "--code" ? code : shareFile) = argv[++i];
        } else if (arg == "--save") {
            save = true;
        } else if (arg == "--record") {
            records.record = true;
        } else if (arg == "--replay") {
            if (i + 1 >= argc) return BadArguments("--replay needs a record id");
            records.replayId = argv[++i];
        } else if (arg == "--records") {
            records.list = true;
        } else if (arg == "--screenshots") {
            if (i + 1 >= argc) return BadArguments("--screenshots needs a folder");
            return gridracer::WriteScreenshots(argv[++i]);
        } else if (arg == "--cloud") {
            if (i + 1 >= argc) return BadArguments("--cloud needs sign-in-guest, upload, download, status or sign-out");
            const std::string action = argv[++i];
            const bool force = i + 1 < argc && std::string(argv[i + 1]) == "--force";
            const int status = cloud_command::Run(action, force);
            return status == 2 ? BadArguments("unknown --cloud action") : status;
        } else if (arg == "--online") {
            if (!headless) return BadArguments("--online goes after --headless");
            return online_command::Main(std::vector<std::string>(argv + i + 1, argv + argc));
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << cloud_command::kErrorCodes;
            return 0;
        } else {
            return BadArguments("unknown argument " + arg);
        }
    }

    const bool racesTrack = !trackFile.empty() || !code.empty();
    if (!raceFrames.text.empty() && (!racesTrack || framesOnly)) {
        if (!(frameTime > 0.0f)) return BadArguments("--frame-time needs a positive number of seconds");
        framesOnly = true;
    }
    if (const std::string bad = headless_game::CheckSize(game.width, game.height); !bad.empty()) return BadArguments(bad);
    if (save && !headless) return BadArguments("--save goes with --headless");
    if (const std::string bad = record_commands::CheckRequest(records, headless, framesOnly, save); !bad.empty()) return BadArguments(bad);
    if (records.list) return record_commands::ListRecords();
    if (records.replayId) return record_commands::Replay(*records.replayId);
    if (records.record) return record_commands::PlayAndRecord(game);
    if (!shareFile.empty()) return share_command::PrintCode(shareFile, trackId);
    if (!code.empty()) return headless ? share_command::RaceCode(code, raceFrames) : BadArguments("--code goes with --headless");
    if ((!trackFile.empty() || !trackId.empty()) && !headless) return BadArguments("--track goes with --headless");
    if (!trackId.empty() && trackFile.empty()) return BadArguments("--id goes with --track or --share-code");
    if (!trackFile.empty()) return track_command::RaceTrackFile(trackFile, trackId, raceFrames);
    if (headless && !framesOnly) return PlayHeadlessGame(game, save);

    scene_list::RegisterAll();
    if (headless) {
        engine::Engine engine(app_start::HeadlessOptions());
        engine::SceneManager::LoadScene(0);
        engine.StepFrames(frames, frameTime);
        // Frames alone open the menu, so this saves only if a game scene came up.
        if (save) std::cout << save_command::ReportLine(save_command::SaveCurrentTrack(engine)) << "\n";
        return 0;
    }

    engine::Engine engine({.headless = false});
    engine::SdlWindow window;
    if (!window.Open("Grid Racer", app_start::kWindowWidth, app_start::kWindowHeight)) return 1;
    app_start::Begin(engine);
    // Only the window has sound: headless runs and screenshots stay silent. The device opens
    // after the first picture (looking for a sound server takes tens of milliseconds).
    return window.Run(engine, [&engine] { engine.Module<engine::AudioSystem>().OpenDevice(); });
}
