#include "bench/game/full_grid/full_grid.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/math/quaternion.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_build.h"
#include "game/race/control_game_ui.h"
#include "game/scenes/game_scene.h"
#include "game/shell/game_manager.h"

using namespace engine;

namespace full_grid {

bool OpenLargestGame() {
    Random::InitState(7);
    GameManager& app = GameObject::Create("GameManager").AddComponent<GameManager>();
    app.SetCurrentXZ(app.MaxSizeXZ());
    app.SetCurrentY(app.MaxSizeY());
    game_scene::Register();
    SceneManager::LoadScene(2);
    Engine::Current().StepFrames(2, 0.02f);
    return GridBuild::Instance.Get() && ControlGameUI::Instance.Get();
}

int Fill(GridBuild& grid) {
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

}  // namespace full_grid
