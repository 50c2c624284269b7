// What the game's own logic costs per frame with no drawing: the largest grid (20 x 20, 3
// levels) with every free cell below the top level holding a piece, first while building
// (nothing touches the screen), then with both cars racing. One frame is 1/60 s; the figure
// is the median of several batches of frames, so a busy machine disturbs it less.
//
//   logic_bench [frames per batch] [batches]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/game/full_grid/full_grid.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/settings_store.h"
#include "game/build/grid_build.h"
#include "game/race/control_game_ui.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 16.7;
constexpr double kTargetMs = 0.17;

// Median milliseconds per frame over batches of frames.
double MeasureMs(Engine& engine, int frames, int batches) {
    std::vector<double> perFrame;
    for (int b = 0; b < batches; ++b) {
        const auto begin = std::chrono::steady_clock::now();
        engine.StepFrames(frames, kFrame);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        perFrame.push_back(ms / frames);
    }
    std::sort(perFrame.begin(), perFrame.end());
    return perFrame[perFrame.size() / 2];
}

void PrintLogic(double ms) { std::printf("logic: %.3f ms per frame (%.2f%% of 16.7 ms)\n", ms, 100.0 * ms / kFrameBudgetMs); }

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    const int batches = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    char pattern[] = "/tmp/gridracer-logic-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    setenv("GRIDRACER_DATA_DIR", folder.c_str(), 1);
    SettingsStore::Default().SetInt("hadTut", 1);  // no tutorial over the view

    int exitCode = 0;
    {
        Engine engine;
        full_grid::OpenLargestGame();

        GridBuild* grid = GridBuild::Instance.Get();
        ControlGameUI* race = ControlGameUI::Instance.Get();
        if (!grid || !race) {
            std::fprintf(stderr, "logic_bench: the game scene did not come up\n");
            exitCode = 1;
        } else {
            const int pieces = full_grid::Fill(*grid);
            std::printf("grid 20 x 20 x 3 with %d pieces placed, %d frames of 1/60 s per batch, median of %d batches\n",
                        pieces, frames, batches);

            engine.StepFrames(30, kFrame);
            const double building = MeasureMs(engine, frames, batches);
            std::printf("while building:\n");
            PrintLogic(building);

            race->ButtonStartRace();
            engine.StepFrames(30, kFrame);
            const double racing = MeasureMs(engine, frames, batches);
            std::printf("while racing:\n");
            PrintLogic(racing);

            std::printf("target: under %.2f ms per frame; building at %.2f and racing at %.2f times the target\n", kTargetMs,
                        building / kTargetMs, racing / kTargetMs);
        }
    }
    std::filesystem::remove_all(folder);
    return exitCode;
}
