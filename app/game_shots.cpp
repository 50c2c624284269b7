#include "app/game_shots.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/math/mathf.h"
#include "engine/render/camera_target.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/slot_item.h"
#include "game/headless/supply_builder.h"
#include "game/headless/track_builder.h"
#include "game/headless/track_plan.h"
#include "game/race/control_game_ui.h"
#include "game/race/end_point.h"
#include "game/race/start_point.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"

using engine::GameObject;
using engine::Vector3;

namespace game_shots {

namespace {

// A grid big enough to look like a game and small enough that the race ends soon.
constexpr int kGridWidth = 8;
constexpr int kGridLevels = 1;
// Places the gates and a stack so that the track runs down the middle of the view, clear of
// the controls on both sides, and picks up the stack on the way.
constexpr std::uint32_t kSceneSeed = 2;
// Pieces applied before the build picture; the next one is held over its cell.
constexpr int kPiecesBeforeShot = 2;
// The controller glides on frame time: coarse frames bring it to rest in few drawn frames.
constexpr float kBuildFrame = 1.0f / 15.0f;
// Race frames of five physics steps each: the cars drive the same, far fewer pictures are
// drawn on the way to the finish.
constexpr float kRaceFrame = 0.1f;
// Game seconds into the race for its picture: both cars are well on their way.
constexpr float kRaceShotSeconds = 3.0f;
// The race is given up after this much game time.
constexpr float kRaceLimitSeconds = 240.0f;

}  // namespace

bool Take(int width, int height, const Keep& keep, std::string& error) {
    engine::Engine engine({.headless = false, .screenWidth = width, .screenHeight = height});
    engine.Module<engine::Renderer>();
    auto& interface = engine.Module<engine::ui_draw::UiRenderer>();
    TrackBuilder builder(engine, error, kBuildFrame);

    // The menu's choice of grid, then a new offline game.
    GameManager& app = GameObject::Create("GameManager").AddComponent<GameManager>();
    app.SetCurrentXZ(kGridWidth);
    app.SetCurrentY(kGridLevels);
    builder.Frame();
    scene_list::RegisterAll();
    engine::Random::InitState(kSceneSeed);
    engine::SceneManager::LoadScene(GameUtils::GameIndex);
    builder.Frame(2);
    engine::Camera* camera = engine::Camera::main();
    if (!GridBuild::Instance.Get() || !ItemBuild::Instance.Get() || !InventoryGame::Instance.Get() || !camera) {
        error = "the game scene did not come up";
        return false;
    }
    auto target = std::make_shared<engine::RenderTexture>(width, height);
    engine::SetTargetTexture(*camera, target);
    interface.target = target;

    // Draws one more frame and hands it over.
    auto shoot = [&](const std::string& view, float frameSeconds) {
        engine.Step(frameSeconds);
        if (keep(view, *target->ReadPixelsRGB24())) return true;
        if (error.empty()) error = "the " + view + " picture was not kept";
        return false;
    };

    // The supply row before any piece is taken, then the first-run tutorial over it, as a new
    // player meets it.
    if (!shoot("game_supply", kBuildFrame)) return false;
    ControlGameUI* race = ControlGameUI::Instance.Get();
    if (!race || !race->panelTutorial) {
        error = "the game scene has no tutorial";
        return false;
    }
    GameObject& tutorial = engine::Instantiate(*race->panelTutorial, &race->transform());
    if (!shoot("game_tutorial", kBuildFrame)) return false;
    engine::Destroy(&tutorial);
    builder.Frame();

    // Building from the supply's own offers; the piece in hand over free cells shows the
    // can-build look.
    track_plan::Grid grid;
    if (!builder.ReadGrid(grid)) return false;
    supply_builder::Options build;
    build.beforeApply = [&](std::size_t index) { return index != static_cast<std::size_t>(kPiecesBeforeShot) || shoot("game_build", kBuildFrame); };
    const supply_builder::Outcome laid = supply_builder::Build(builder, grid, build);
    if (!laid.joined) return false;
    if (laid.pieces.size() <= static_cast<std::size_t>(kPiecesBeforeShot)) {
        error = "the track was too short for the building picture";
        return false;
    }

    // The race, until the player's car arrived.
    StartPoint* start = StartPoint::Instance.Get();
    if (!start || !start->GetPlayers(0) || !start->GetPlayers(1)) {
        error = "the start gate has no cars";
        return false;
    }
    CarAI* playerCar = start->GetPlayers(start->playerId);
    if (!builder.Press("BtnStartRace")) return false;
    bool raceShot = false;
    bool arrived = false;
    for (float seconds = 0.0f; seconds < kRaceLimitSeconds && !arrived; seconds += kRaceFrame) {
        if (!raceShot && seconds >= kRaceShotSeconds) {
            if (!shoot("game_race", kRaceFrame)) return false;
            // The pause menu over the race, then on again.
            if (!builder.Press("BtnPauseRace") || !shoot("game_pause", kRaceFrame) || !builder.Press("BtnResume")) return false;
            raceShot = true;
            continue;
        }
        engine.Step(kRaceFrame);
        if (const EndPoint* finish = EndPoint::Instance.Get()) {
            for (const auto& car : finish->playerComplete) arrived = arrived || car.Get() == playerCar;
        }
    }
    GameObject* results = GameObject::Find("ResultsPanel");
    if (!arrived || !results || !results->activeInHierarchy()) {
        error = "the player's car did not reach the finish within " + std::to_string(static_cast<int>(kRaceLimitSeconds)) + " s";
        return false;
    }
    // The finish effect plays a moment over the track behind the panel.
    engine.StepFrames(5, kRaceFrame);
    return shoot("game_results", kRaceFrame);
}

std::vector<std::string> Write(const std::filesystem::path& folder, int width, int height, std::string& error) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> written;
    const bool played = Take(
        width, height,
        [&](const std::string& view, const engine::Texture2D& picture) {
            const std::string path = (folder / (view + "_" + size + ".png")).string();
            if (!engine::png::Write(path, picture)) {
                error = "cannot write " + path;
                return false;
            }
            written.push_back(path);
            return true;
        },
        error);
    return played ? written : std::vector<std::string>{};
}

}  // namespace game_shots
