// Races every track at 30, 60 and 144 frames a second and with frames that stutter between 5
// and 50 ms, and once with each car as the player's, and counts the tracks whose results
// panel, final car positions or cars' races differ between them: the kept long tracks
// (bench/game/playability/open_tracks) and N player-like tracks of every grid size.
//
//   determinism_bench [--per-size N] [--jobs J] [--tracks DIR]
//
// The last line reads `race determinism: D of N tracks differ` (0 to pass).

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/log.h"
#include "game/headless/frame_clock.h"
#include "game/headless/headless_game.h"
#include "game/saves/save_race_track.h"

namespace {

// The frame times a window may run at: 30, 60 and 144 a second, and a stuttering one.
constexpr const char* kFrameTimes[] = {"0.0333333", "0.0166667", "0.0069444", "0.005-0.05"};

struct Track {
    std::string name;
    // A saved document, or a player-like game of this size and seed.
    nlohmann::ordered_json document;
    int width = 8, height = 1;
    std::uint32_t seed = 1;
};

// The document of a player-like track laid on the build screen; null when none was joined.
nlohmann::ordered_json LayTrack(const Track& track) {
    headless_game::Options options;
    options.width = track.width;
    options.height = track.height;
    options.seed = track.seed;
    options.playerLike = true;
    options.raceSeconds = 0.0f;
    nlohmann::ordered_json document;
    options.afterBuild = [&document](engine::Engine&) {
        if (SaveRaceTrack* save = SaveRaceTrack::instance.Get()) document = save->BuildDocument();
    };
    headless_game::Play(options);
    return document;
}

// What a player and the record writer would read of one race.
std::string Outcome(const headless_game::Result& result) {
    std::string text = result.error;
    for (const std::string& line : result.results) text += line + "|";
    return text + result.carsAtEnd[0] + "|" + result.carsAtEnd[1];
}

// "" when every frame time gives one outcome, else the outcomes side by side.
std::string Check(const Track& track) {
    const nlohmann::ordered_json document = track.document.is_null() ? LayTrack(track) : track.document;
    if (document.is_null()) return {};
    std::vector<std::string> outcomes;
    for (const char* times : kFrameTimes) {
        headless_game::Options options;
        options.raceSeconds = 600.0f;
        options.clock = std::make_shared<FrameClock>(*FrameClock::Parse(times, track.seed));
        outcomes.push_back(Outcome(headless_game::PlaySave(document, options)));
    }
    std::string report;
    for (std::size_t i = 1; i < outcomes.size(); ++i) {
        if (outcomes[i] != outcomes[0]) report += std::string("\n  ") + kFrameTimes[i] + ": " + outcomes[i];
    }
    if (!report.empty()) return "\n  " + std::string(kFrameTimes[0]) + ": " + outcomes[0] + report;
    // Both screens of a room race one track, each with its own player's car: the race must
    // not depend on which car that is.
    std::array<std::string, 2> byPlayer;
    for (int player = 0; player < 2; ++player) {
        nlohmann::ordered_json mine = document;
        if (mine.contains("data") && mine["data"].is_object()) mine["data"]["playerid"] = player;
        const headless_game::Result result = headless_game::PlaySave(mine, headless_game::Options{});
        byPlayer[static_cast<std::size_t>(player)] = result.carLines[0] + " | " + result.carLines[1];
    }
    if (byPlayer[0] != byPlayer[1]) report = "\n  player's car 0: " + byPlayer[0] + "\n  player's car 1: " + byPlayer[1];
    return report;
}

// Checks every job-th track from first on and writes "index 0|1 report" lines to out.
void CheckShare(const std::vector<Track>& tracks, std::size_t first, std::size_t jobs, FILE* out) {
    for (std::size_t n = first; n < tracks.size(); n += jobs) {
        std::string report = Check(tracks[n]);
        for (char& c : report) c = c == '\n' ? '\x1f' : c;
        std::fprintf(out, "%zu %d %s\n", n, report.empty() ? 0 : 1, report.c_str());
        std::fflush(out);
    }
}

std::vector<Track> TracksToCheck(int perSize, const std::string& folder) {
    std::vector<Track> tracks;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::ifstream in(entry.path());
        nlohmann::ordered_json document = nlohmann::ordered_json::parse(in, nullptr, false);
        if (document.is_object()) tracks.push_back({entry.path().filename().string(), document});
    }
    for (int height = 1; height <= 3; ++height) {
        for (int width = 4; width <= 20; width += 2) {
            for (int n = 0; n < perSize; ++n) {
                const std::uint32_t seed = 1000u * static_cast<std::uint32_t>(width * 3 + height) + static_cast<std::uint32_t>(n);
                tracks.push_back({std::to_string(width) + "x" + std::to_string(height) + " seed " + std::to_string(seed), {}, width, height, seed});
            }
        }
    }
    return tracks;
}

}  // namespace

int main(int argc, char** argv) {
    int perSize = 20;
    int jobs = 1;
    std::string folder = GRIDRACER_OPEN_TRACKS;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--per-size") perSize = std::atoi(argv[i + 1]);
        else if (arg == "--jobs") jobs = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--tracks") folder = argv[i + 1];
    }
    engine::Log::SetQuiet(true);
    const std::vector<Track> tracks = TracksToCheck(perSize, folder);

    // The game keeps one scene per process: the tracks are shared out over worker processes.
    std::vector<FILE*> pipes;
    for (int job = 0; job < jobs; ++job) {
        int ends[2];
        if (pipe(ends) != 0) return 1;
        if (fork() == 0) {
            close(ends[0]);
            FILE* out = fdopen(ends[1], "w");
            CheckShare(tracks, static_cast<std::size_t>(job), static_cast<std::size_t>(jobs), out);
            std::fclose(out);
            _exit(0);
        }
        close(ends[1]);
        pipes.push_back(fdopen(ends[0], "r"));
    }
    int differ = 0, checked = 0;
    for (FILE* in : pipes) {
        char* line = nullptr;
        std::size_t size = 0;
        while (getline(&line, &size, in) > 0) {
            std::size_t index = 0;
            int bad = 0, consumed = 0;
            if (std::sscanf(line, "%zu %d %n", &index, &bad, &consumed) < 2) continue;
            ++checked;
            if (!bad) continue;
            ++differ;
            std::string report = line + consumed;
            for (char& c : report) c = c == '\x1f' ? '\n' : c;
            std::printf("%s differs:%s", tracks[index].name.c_str(), report.c_str());
        }
        std::free(line);
        std::fclose(in);
    }
    while (wait(nullptr) > 0) {
    }
    std::printf("race determinism: %d of %d tracks differ\n", differ, checked);
    return differ == 0 && checked == static_cast<int>(tracks.size()) ? 0 : 1;
}
