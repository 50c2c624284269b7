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

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/services/settings_store.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_build.h"
#include "game/race/control_game_ui.h"
#include "game/scenes/game_scene.h"
#include "game/shell/game_manager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 16.7;
constexpr double kTargetMs = 0.17;

// Puts a one-cell piece, turned at random, on every free cell below the top level.
int FillGrid(GridBuild& grid) {
    std::vector<const TrackTemplate*> singles;
    for (const TrackTemplate& piece : catalogue::Pieces()) {
        if (piece.slotType == SlotType::cell1) singles.push_back(&piece);
    }
    const float top = grid.gridY.back();
    int placed = 0;
    for (std::size_t i = 0; i < grid.gridPosition.size(); ++i) {
        const Vector3 cell = grid.gridPosition[i];
        if (grid.hadObject[i] || cell.y > top - 0.001f) continue;
        const TrackTemplate& piece = *singles[static_cast<std::size_t>(Random::Range(0, static_cast<int>(singles.size())))];
        grid.SetTrackObject(piece.prefab, cell, Quaternion::Euler(0, 90.0f * static_cast<float>(Random::Range(0, 4)), 0));
        ++placed;
    }
    return placed;
}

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
        Random::InitState(7);
        GameManager& app = GameObject::Create("GameManager").AddComponent<GameManager>();
        app.SetCurrentXZ(app.MaxSizeXZ());
        app.SetCurrentY(app.MaxSizeY());
        game_scene::Register();
        SceneManager::LoadScene(2);
        engine.StepFrames(2, 0.02f);

        GridBuild* grid = GridBuild::Instance.Get();
        ControlGameUI* race = ControlGameUI::Instance.Get();
        if (!grid || !race) {
            std::fprintf(stderr, "logic_bench: the game scene did not come up\n");
            exitCode = 1;
        } else {
            const int pieces = FillGrid(*grid);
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
