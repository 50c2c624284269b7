#include "game/scenes/boot_scene.h"

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "game/ui/scene_widgets.h"
#include "game/shell/game_utils.h"
#include "game/shell/load_other_scene.h"
#include "game/shell/resolution_set_canvas.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace boot_scene {

void Build(engine::Scene&) {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>().backgroundColor = palette::kSky;

    // A centred splash: cropping the layout on narrow screens keeps it whole.
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<ui::Canvas>();
    canvasObject.AddComponent<ui::CanvasScaler>().referenceResolution = Vector2(1080.0f, 1920.0f);
    canvasObject.AddComponent<ResolutionSetCanvas>();

    GameObject& splash = Filling(canvasObject, "Splash");
    Panel(splash, palette::kSky);
    GameObject& title = Placed(splash, "Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 80.0f}, {1000.0f, 200.0f}});
    ShadowedLabel(title, "Name", "<b>Grid Racer</b>", 120, 8.0f);

    GameObject& track = Placed(splash, "ProgressTrack", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -100.0f}, {600.0f, 36.0f}});
    Panel(track, Color(1.0f, 1.0f, 1.0f, 0.45f), 18.0f);
    GameObject& bar = Filling(track, "Progress");
    auto& fill = Panel(bar, Color::white(), 18.0f);
    fill.fillAmount = 0.0f;

    auto& loader = GameObject::Create("SceneLoader").AddComponent<LoadOtherScene>();
    loader.panelLoad = &splash;
    loader.loadAsyncImg = &fill;
    loader.sceneIndex = GameUtils::MenuIndex;
    loader.isStart = true;
}

void Register() { engine::SceneManager::Register(0, engine::SceneDefinition{"Boot", nullptr, Build}); }

}  // namespace boot_scene
