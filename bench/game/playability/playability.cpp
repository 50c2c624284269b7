// Plays offline games headless and prints how playable their tracks are: the share of races in
// which both cars reach the finish within 180 s of game time (and at all, within 600 s), the
// respawns per race, the races the fail-safe ended, and simulated game seconds per wall-clock
// second.
//
//   bench_playability [GAMES] [--verbose] [--list FILE] [--jobs J] [--failures DIR]
//       GAMES seeded games on tracks the headless game lays toward the finish gate from the
//       supply's own offers (the planner's set), over six grid sizes.
//   bench_playability --player-like N [--seed S] [--jobs J] [--failures DIR]
//       N tracks laid from the supply's offers the way players lay them (winding, doubling
//       back, climbing, up to most of the grid), over every grid size. A game whose track
//       could not be joined is followed by a new game, as a player would start one.
//   bench_playability --pairs [VARIANTS] [--seed S] [--jobs J] [--failures DIR]
//       tracks grown around every pair of pieces that can join, on every grid size.
//
// With --list, the games are read from FILE instead, one "width height seed" a line. With
// --failures, every track that was not finished by both cars without a respawn is written to
// DIR as a track save document (gridracer --headless --track FILE races it again).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/log.h"
#include "game/headless/headless_game.h"
#include "game/headless/pair_tracks.h"
#include "game/headless/track_document.h"
#include "game/saves/save_race_track.h"

namespace {

// Frame time of the races: GRIDRACER_RACE_FRAME seconds when set (a window's frame rate),
// else one physics step a frame.
float RaceFrame() {
    const char* text = std::getenv("GRIDRACER_RACE_FRAME");
    const float value = text ? std::strtof(text, nullptr) : 0.0f;
    return value > 0.0f ? value : 0.02f;
}

// One game to play: a grid size and seed, or a grown track.
struct Game {
    int width = 8;
    int height = 1;
    std::uint32_t seed = 1;
    bool playerLike = false;
    const pair_tracks::Grown* grown = nullptr;
    // A track save document to race, read from a file.
    const nlohmann::ordered_json* document = nullptr;
    std::string file;
};

// A race counts as finished when both cars arrive within this much game time; it goes on
// until both arrive or kGiveUpSeconds have passed, so a track too long for the counted time
// still shows whether its cars get there at all.
constexpr float kCountedSeconds = 180.0f;
constexpr float kGiveUpSeconds = 600.0f;

// What a worker reports of one game, one line each.
struct Outcome {
    int index = 0;
    bool built = false;
    // Both cars arrived within kCountedSeconds; both arrived at all.
    bool finished = false;
    bool arrived = false;
    int respawns = 0;
    int outs = 0;
    float seconds = 0.0f;
    unsigned kinds = 0;
    // New games opened until the track was built.
    int attempts = 1;
    // Wall-clock seconds of the race loop (START to the results) and of the whole game.
    double raceWall = 0.0;
    double gameWall = 0.0;
    std::string line;
};

std::string Name(const Game& game, int index) {
    char text[96];
    if (game.document) {
        std::snprintf(text, sizeof text, "%s", game.file.c_str());
    } else if (game.grown) {
        std::snprintf(text, sizeof text, "pair %d-%d %dx%d #%d", game.grown->first, game.grown->second, game.width, game.height, index);
    } else {
        std::snprintf(text, sizeof text, "game %d %dx%d seed %u", index, game.width, game.height, game.seed);
    }
    return text;
}

Outcome PlayOne(const Game& game, int index, const std::string& failures, bool verbose) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point gameBegin = Clock::now();
    Clock::time_point raceBegin{}, raceEnd{};
    headless_game::Options options;
    options.width = game.width;
    options.height = game.height;
    options.seed = game.seed;
    options.playerLike = game.playerLike;
    options.raceFrame = RaceFrame();
    options.raceSeconds = kGiveUpSeconds;
    nlohmann::ordered_json document;
    options.afterBuild = [&document](engine::Engine&) {
        if (SaveRaceTrack* save = SaveRaceTrack::instance.Get()) document = save->BuildDocument();
    };
    // The race loop runs from the track laid to the race over.
    const std::function<void(engine::Engine&)> keepDocument = options.afterBuild;
    auto timedBuild = [&raceBegin](const std::function<void(engine::Engine&)>& then) {
        return [&raceBegin, then](engine::Engine& engine) {
            if (then) then(engine);
            raceBegin = Clock::now();
        };
    };
    options.afterRace = [&raceEnd](engine::Engine&) { raceEnd = Clock::now(); };
    headless_game::Result result;
    int attempts = 0;
    if (game.document) {
        document = *game.document;
        options.afterBuild = timedBuild(nullptr);
        result = headless_game::PlaySave(document, options);
    } else if (game.grown) {
        document = track_document::Document(game.grown->track, "pair-" + std::to_string(index));
        options.afterBuild = timedBuild(nullptr);
        result = headless_game::PlaySave(document, options);
    } else {
        options.afterBuild = timedBuild(keepDocument);
        result = headless_game::Play(options);
        attempts = result.newGames;
    }
    Outcome out;
    out.index = index;
    out.attempts = std::max(attempts, 1);
    out.built = result.built;
    out.arrived = result.bothFinished();
    // The last step may pass the counted time by less than a frame.
    out.finished = out.arrived && result.raceSeconds <= kCountedSeconds + 0.5f * options.raceFrame;
    out.respawns = result.respawns[0] + result.respawns[1];
    out.outs = (result.out[0] ? 1 : 0) + (result.out[1] ? 1 : 0);
    out.seconds = result.raceSeconds;
    if (raceEnd > raceBegin && raceBegin != Clock::time_point{}) out.raceWall = std::chrono::duration<double>(raceEnd - raceBegin).count();
    out.gameWall = std::chrono::duration<double>(Clock::now() - gameBegin).count();
    for (std::size_t k = 0; k < result.kinds.size(); ++k) out.kinds |= result.kinds[k] ? 1u << k : 0u;
    const bool bad = result.built && (!out.finished || out.respawns > 0);
    if (verbose || bad || !result.built) {
        char text[256];
        std::snprintf(text, sizeof text, "%s: %s pieces %d finished %d/%d respawns %d/%d out %d/%d time %.1fs %s", Name(game, index).c_str(),
                      result.built ? "built" : "NOT BUILT", result.pieces, result.finished[0], result.finished[1], result.respawns[0],
                      result.respawns[1], result.out[0], result.out[1], result.raceSeconds, result.error.c_str());
        out.line = text;
        if (bad) {
            out.line += "\n  track " + (game.grown ? track_document::Describe(game.grown->track.pieces) : result.track);
            out.line += "\n  cars at the end " + result.carsAtEnd[0] + " | " + result.carsAtEnd[1];
        }
    }
    if (bad && !failures.empty() && !document.is_null() && !game.document) {
        std::filesystem::create_directories(failures);
        const std::string name = game.grown ? "pair-" + std::to_string(game.grown->first) + "-" + std::to_string(game.grown->second) + "-" +
                                                  std::to_string(index)
                                            : "game-" + std::to_string(index) + "-seed-" + std::to_string(game.seed);
        std::ofstream(failures + "/" + name + ".json") << document.dump() << "\n";
        out.line += "\n  saved " + failures + "/" + name + ".json";
    }
    return out;
}

// count out of all as a percentage with up to two decimals and no trailing zeros, rounded down:
// 9998 of 10000 reads "99.98", never "100" while one race is missing.
std::string Percent(int count, int all) {
    if (all <= 0) return "0";
    const long long hundredths = 10000LL * count / all;
    std::string text = std::to_string(hundredths / 100);
    if (const long long rest = hundredths % 100; rest != 0) {
        text += rest % 10 == 0 ? "." + std::to_string(rest / 10) : (rest < 10 ? ".0" : ".") + std::to_string(rest);
    }
    return text;
}

std::string Encode(const Outcome& o) {
    std::string line = std::to_string(o.index) + " " + std::to_string(o.built) + " " + std::to_string(o.finished) + " " + std::to_string(o.arrived) + " " +
                       std::to_string(o.respawns) + " " + std::to_string(o.outs) + " " + std::to_string(o.seconds) + " " +
                       std::to_string(o.kinds) + " " + std::to_string(o.attempts) + " " + std::to_string(o.raceWall) + " " +
                       std::to_string(o.gameWall) + " ";
    for (char c : o.line) line += c == '\n' ? '\x1f' : c;
    return line + "\n";
}

Outcome Decode(const std::string& text) {
    Outcome o;
    int built = 0, finished = 0, arrived = 0, consumed = 0;
    std::sscanf(text.c_str(), "%d %d %d %d %d %d %f %u %d %lf %lf %n", &o.index, &built, &finished, &arrived, &o.respawns, &o.outs, &o.seconds, &o.kinds,
                &o.attempts, &o.raceWall, &o.gameWall, &consumed);
    o.built = built != 0;
    o.finished = finished != 0;
    o.arrived = arrived != 0;
    o.line = text.substr(static_cast<std::size_t>(consumed));
    std::replace(o.line.begin(), o.line.end(), '\x1f', '\n');
    return o;
}

// Plays every game in jobs worker processes (the game keeps one scene per process) and
// answers the outcomes in game order.
std::vector<Outcome> PlayAll(const std::vector<Game>& games, int jobs, const std::string& failures, bool verbose) {
    std::vector<Outcome> outcomes;
    if (jobs <= 1) {
        for (std::size_t n = 0; n < games.size(); ++n) outcomes.push_back(PlayOne(games[n], static_cast<int>(n), failures, verbose));
        return outcomes;
    }
    std::vector<FILE*> pipes;
    std::vector<pid_t> workers;
    for (int job = 0; job < jobs; ++job) {
        int ends[2];
        if (pipe(ends) != 0) break;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ends[0]);
            FILE* out = fdopen(ends[1], "w");
            for (std::size_t n = static_cast<std::size_t>(job); n < games.size(); n += static_cast<std::size_t>(jobs)) {
                std::fputs(Encode(PlayOne(games[n], static_cast<int>(n), failures, verbose)).c_str(), out);
                std::fflush(out);
            }
            std::fclose(out);
            _exit(0);
        }
        close(ends[1]);
        pipes.push_back(fdopen(ends[0], "r"));
        workers.push_back(pid);
    }
    for (FILE* in : pipes) {
        char* line = nullptr;
        std::size_t size = 0;
        while (getline(&line, &size, in) > 0) outcomes.push_back(Decode(line));
        std::free(line);
        std::fclose(in);
    }
    for (pid_t pid : workers) waitpid(pid, nullptr, 0);
    std::sort(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) { return a.index < b.index; });
    return outcomes;
}

}  // namespace

int main(int argc, char** argv) {
    int games = 200;
    int playerLike = 0;
    int pairVariants = 0;
    int jobs = 1;
    std::uint32_t seed = 1;
    bool verbose = false;
    std::string failures;
    std::string trackDir;
    std::vector<std::array<int, 3>> listed;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--list" && more) {
            std::ifstream in(argv[++i]);
            std::array<int, 3> game{};
            while (in >> game[0] >> game[1] >> game[2]) listed.push_back(game);
        } else if (arg == "--player-like" && more) {
            playerLike = std::atoi(argv[++i]);
        } else if (arg == "--pairs") {
            pairVariants = more && argv[i + 1][0] != '-' ? std::atoi(argv[++i]) : 4;
        } else if (arg == "--tracks" && more) {
            trackDir = argv[++i];
        } else if (arg == "--seed" && more) {
            seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--jobs" && more) {
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--failures" && more) {
            failures = argv[++i];
        } else {
            games = std::atoi(argv[i]);
        }
    }
    // Nothing of the player's is read or written.
    char pattern[] = "/tmp/gridracer-playability-XXXXXX";
    if (const char* folder = mkdtemp(pattern)) setenv("GRIDRACER_DATA_DIR", folder, 1);
    engine::Log::SetQuiet(true);

    std::vector<Game> list;
    std::vector<pair_tracks::Grown> grown;
    const char* set = "planner's set";
    std::vector<std::pair<std::string, nlohmann::ordered_json>> documents;
    if (!trackDir.empty()) {
        set = "saved tracks";
        for (const auto& entry : std::filesystem::directory_iterator(trackDir)) {
            std::ifstream in(entry.path());
            nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in, nullptr, false);
            if (doc.is_object()) documents.emplace_back(entry.path().filename().string(), std::move(doc));
        }
        std::sort(documents.begin(), documents.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [name, doc] : documents) {
            Game game;
            game.document = &doc;
            game.file = name;
            list.push_back(game);
        }
    } else if (pairVariants > 0) {
        set = "grown from every joinable pair";
        for (int width = 4; width <= 20; width += 2) {
            for (int height = 1; height <= 3; ++height) {
                for (pair_tracks::Grown& g : pair_tracks::Grow(width, height, pairVariants, seed * 977u + static_cast<std::uint32_t>(width * 3 + height))) {
                    grown.push_back(std::move(g));
                }
            }
        }
        for (const pair_tracks::Grown& g : grown) list.push_back(Game{g.track.width, g.track.levels, seed, false, &g, nullptr, {}});
    } else if (playerLike > 0) {
        set = "player-like";
        // Every grid size the start menu offers, in turn.
        for (int n = 0; n < playerLike; ++n) {
            const int width = 4 + 2 * (n % 9);
            const int height = 1 + (n / 9) % 3;
            list.push_back(Game{width, height, seed * 100003u + static_cast<std::uint32_t>(n), true, nullptr, nullptr, {}});
        }
    } else if (!listed.empty()) {
        for (const auto& g : listed) list.push_back(Game{g[0], g[1], static_cast<std::uint32_t>(g[2]), false, nullptr, nullptr, {}});
    } else {
        constexpr std::array<std::array<int, 2>, 6> kSizes{{{4, 1}, {6, 2}, {8, 1}, {8, 3}, {12, 2}, {20, 3}}};
        for (int n = 0; n < games; ++n) {
            const auto& size = kSizes[static_cast<std::size_t>(n) % kSizes.size()];
            list.push_back(Game{size[0], size[1], static_cast<std::uint32_t>(1000 + n), false, nullptr, nullptr, {}});
        }
    }

    const auto begin = std::chrono::steady_clock::now();
    const std::vector<Outcome> outcomes = PlayAll(list, jobs, failures, verbose);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    int races = 0, finished = 0, arrived = 0, respawns = 0, outs = 0, notBuilt = 0, newGames = 0;
    float longestArrival = 0.0f;
    double gameSeconds = 0.0, raceWall = 0.0, gameWall = 0.0;
    unsigned kinds = 0;
    for (const Outcome& o : outcomes) {
        if (!o.line.empty()) std::printf("%s\n", o.line.c_str());
        newGames += o.attempts;
        if (!o.built) {
            ++notBuilt;
            continue;
        }
        ++races;
        finished += o.finished ? 1 : 0;
        arrived += o.arrived ? 1 : 0;
        if (o.arrived) longestArrival = std::max(longestArrival, o.seconds);
        respawns += o.respawns;
        outs += o.outs > 0 ? 1 : 0;
        gameSeconds += o.seconds;
        raceWall += o.raceWall;
        gameWall += o.gameWall;
        kinds |= o.kinds;
    }
    int kindCount = 0;
    for (int k = 0; k < 11; ++k) kindCount += (kinds >> k) & 1u;
    const double perRace = races > 0 ? static_cast<double>(respawns) / races : 0.0;
    std::printf("set: %s; tracks: %zu, raced: %d, not built: %d, new games opened: %d, piece kinds used: %d of 11\n", set, outcomes.size(),
                races, notBuilt, newGames, kindCount);
    std::printf("both cars finished within %.0f s: %s%% (%d of %d)\n", kCountedSeconds, Percent(finished, races).c_str(), finished, races);
    std::printf("both cars finished at all (races given up after %.0f s): %s%%, the longest in %.1f s\n", kGiveUpSeconds,
                Percent(arrived, races).c_str(), longestArrival);
    std::printf("respawns per race: %.3f\n", perRace);
    std::printf("races ended by the fail-safe: %d\n", outs);
    std::printf("game seconds per wall-clock second: %.1f (%d jobs)\n", wall > 0.0 ? gameSeconds / wall : 0.0, jobs);
    // Per process, whatever the number of jobs: the race loop alone, and whole games (new
    // engine, scene, building, race and results). The target is 1500 for the race loop.
    const double raceRate = raceWall > 0.0 ? gameSeconds / raceWall : 0.0;
    std::printf("race loop: %.0f x real time\n", raceRate);
    std::printf("race loop target: 1500 x real time (%.2f times the target)\n", raceRate / 1500.0);
    std::printf("whole games: %.0f game seconds per wall-clock second, %.1f ms per game\n", gameWall > 0.0 ? gameSeconds / gameWall : 0.0,
                races > 0 ? 1000.0 * gameWall / races : 0.0);
    std::printf("finished %s%% of %d races, %.3f respawns per race, %d fail-safe endings\n", Percent(finished, races).c_str(), races, perRace,
                outs);
    return 0;
}
