#include "game/scenes/scene_stage.h"

#include "engine/camera/camera.h"
#include "engine/math/vector3.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/canvas.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_origin.h"
#include "game/scenes/menu_scene.h"
#include "game/shell/game_utils.h"
#include "game/shell/load_other_scene.h"

using engine::GameObject;
using engine::Vector3;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace scene_stage {

namespace {

// The grid's origin, as in the offline game: the ground below the lowest level stays at 0.
constexpr Vector3 kGridOrigin = kSceneGridOrigin;

}  // namespace

GameObject& BuildStage() {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    // Low enough over the grid that the sky shows above the ground's far edge.
    cameraObject.transform().SetPosition(Vector3(0.0f, 0.8f, -1.6f));
    cameraObject.transform().LookAt(kGridOrigin);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.backgroundColor = palette::kSky;
    camera.nearClipPlane = 0.01f;
    camera.farClipPlane = 100.0f;

    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetEulerAngles(Vector3(50.0f, 30.0f, 0.0f));
    sun.AddComponent<engine::Light>().intensity = 0.8f;

    // Wide enough that its far edge lies close under the horizon.
    GameObject& ground = GameObject::Create("Ground");
    ground.SetTag("outTrack");
    ground.transform().SetLocalScale(Vector3(4.0f, 1.0f, 4.0f));
    ground.AddComponent<engine::MeshRenderer>(engine::primitives::Plane(1), catalogue::GroundMaterial()).castShadows = false;

    GameObject& grid = GameObject::Create("Grid");
    grid.transform().SetPosition(kGridOrigin);
    Child(grid, "PlacementDisplay").SetActive(false);
    Child(grid, "Objects");
    Child(grid, "Stacks");
    return grid;
}

GameObject& ScaledCanvas() {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    auto& scaler = canvas.AddComponent<ui::CanvasScaler>();
    scaler.referenceResolution = menu_scene::kReferenceResolution;
    scaler.matchMode = ui::ScreenMatchMode::Expand;
    return canvas;
}

ui::Button& BackToMenuButton(GameObject& parent, const Place& place, int fontSize) {
    auto& back = RaisedButton(parent, "BtnBackToMenu", place, palette::kAccent, palette::kAccentDark, "Back to menu", fontSize);
    auto& loader = back.gameObject().AddComponent<LoadOtherScene>();
    loader.sceneIndex = GameUtils::MenuIndex;
    back.onClick.AddListener(Call(&loader, &LoadOtherScene::OnLoadOtherScene));
    return back;
}

}  // namespace scene_stage
