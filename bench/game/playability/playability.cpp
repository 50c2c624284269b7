// Plays seeded offline games headless on tracks of several sizes and prints how playable they
// are: the share of races in which both cars reach the finish within 180 s of game time, the
// respawns per race, and simulated game seconds per wall-clock second.
//
//   bench_playability [GAMES] [--verbose] [--list FILE]
//
// With --list, the games are read from FILE instead, one "width height seed" a line.

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/headless/headless_game.h"

int main(int argc, char** argv) {
    int games = 200;
    bool verbose = false;
    std::vector<std::array<int, 3>> listed;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else if (std::strcmp(argv[i], "--list") == 0 && i + 1 < argc) {
            std::ifstream in(argv[++i]);
            std::array<int, 3> game{};
            while (in >> game[0] >> game[1] >> game[2]) listed.push_back(game);
            games = static_cast<int>(listed.size());
        } else {
            games = std::atoi(argv[i]);
        }
    }
    // Nothing of the player's is read or written.
    char pattern[] = "/tmp/gridracer-playability-XXXXXX";
    if (const char* folder = mkdtemp(pattern)) setenv("GRIDRACER_DATA_DIR", folder, 1);

    constexpr std::array<std::array<int, 2>, 6> kSizes{{{4, 1}, {6, 2}, {8, 1}, {8, 3}, {12, 2}, {20, 3}}};
    int finished = 0, built = 0, respawns = 0;
    double gameSeconds = 0.0;
    std::array<bool, 11> kinds{};
    const auto begin = std::chrono::steady_clock::now();
    for (int n = 0; n < games; ++n) {
        headless_game::Options options;
        options.width = kSizes[static_cast<std::size_t>(n) % kSizes.size()][0];
        options.height = kSizes[static_cast<std::size_t>(n) % kSizes.size()][1];
        options.seed = static_cast<std::uint32_t>(1000 + n);
        if (!listed.empty()) {
            const auto& game = listed[static_cast<std::size_t>(n)];
            options.width = game[0];
            options.height = game[1];
            options.seed = static_cast<std::uint32_t>(game[2]);
        }
        const headless_game::Result result = headless_game::Play(options);
        if (result.built) ++built;
        if (result.bothFinished()) ++finished;
        respawns += result.respawns[0] + result.respawns[1];
        gameSeconds += result.raceSeconds;
        for (std::size_t k = 0; k < kinds.size(); ++k) kinds[k] = kinds[k] || result.kinds[k];
        if (verbose || !result.bothFinished()) {
            std::printf("game %d %dx%d seed %u: %s pieces %d finished %d/%d respawns %d/%d time %.1fs %s\n", n, options.width, options.height,
                        options.seed, result.built ? "built" : "NOT BUILT", result.pieces, result.finished[0], result.finished[1],
                        result.respawns[0], result.respawns[1], result.raceSeconds, result.error.c_str());
            if (!result.bothFinished()) {
                std::printf("  track %s\n  cars at the end %s | %s\n", result.track.c_str(), result.carsAtEnd[0].c_str(), result.carsAtEnd[1].c_str());
            }
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    int kindCount = 0;
    for (bool k : kinds) kindCount += k ? 1 : 0;
    std::printf("games: %d (tracks built: %d, piece kinds used: %d of 11)\n", games, built, kindCount);
    std::printf("both cars finished within 180 s: %.1f%%\n", games > 0 ? 100.0 * finished / games : 0.0);
    std::printf("respawns per race: %.3f\n", games > 0 ? static_cast<double>(respawns) / games : 0.0);
    std::printf("game seconds per wall-clock second: %.1f\n", wall > 0.0 ? gameSeconds / wall : 0.0);
    return 0;
}
