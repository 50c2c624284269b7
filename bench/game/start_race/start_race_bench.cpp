// What pressing START costs on the largest grid (20 x 20, 3 levels) with every free cell
// below the top level holding a piece: the press itself (the pieces' lane curves sampled and
// registered, both lanes walked, the cars started), timed on its own. Each run opens a new
// game, fills it and presses START once; the figure is the median of the runs. START should
// land within one frame (16 ms).
//
//   start_race_bench [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/game/full_grid/full_grid.h"
#include "engine/core/engine.h"
#include "engine/services/settings_store.h"
#include "game/build/grid_build.h"
#include "game/build/set_line_track.h"
#include "game/race/control_game_ui.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kTargetMs = 16.0;

struct Press {
    double ms = 0.0;
    int pieces = 0;
    std::size_t lanePoints = 0;
};

// One new full game and one press of START, timed; a negative time when the scene did not
// come up.
Press PressStartOnce() {
    Press press;
    Engine engine;
    if (!full_grid::OpenLargestGame()) {
        press.ms = -1.0;
        return press;
    }
    GridBuild* grid = GridBuild::Instance.Get();
    ControlGameUI* race = ControlGameUI::Instance.Get();
    press.pieces = full_grid::Fill(*grid);
    engine.StepFrames(2, kFrame);
    const auto begin = std::chrono::steady_clock::now();
    race->ButtonStartRace();
    press.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    if (SetLineTrack* path = SetLineTrack::Instance.Get()) press.lanePoints = path->lineChild0.size() + path->lineChild1.size();
    return press;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    char pattern[] = "/tmp/gridracer-start-race-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    setenv("GRIDRACER_DATA_DIR", folder.c_str(), 1);
    SettingsStore::Default().SetInt("hadTut", 1);  // no tutorial over the view

    std::vector<double> times;
    Press last;
    for (int run = 0; run < runs; ++run) {
        last = PressStartOnce();
        if (last.ms < 0.0) {
            std::fprintf(stderr, "start_race_bench: the game scene did not come up\n");
            std::filesystem::remove_all(folder);
            return 1;
        }
        times.push_back(last.ms);
    }
    std::filesystem::remove_all(folder);
    std::sort(times.begin(), times.end());
    std::printf("grid 20 x 20 x 3 with %d pieces placed, lanes of %zu points in all, median of %d presses (fastest %.2f, slowest %.2f ms)\n",
                last.pieces, last.lanePoints, runs, times.front(), times.back());
    const double median = times[times.size() / 2];
    std::printf("start race: %.2f ms at the full grid (target %.0f ms, one frame: %s)\n", median, kTargetMs,
                median <= kTargetMs ? "met" : "missed");
    return 0;
}
