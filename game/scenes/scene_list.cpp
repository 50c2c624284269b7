#include "game/scenes/scene_list.h"

#include <string>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"
#include "game/scenes/boot_scene.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/scene_widgets.h"
#include "game/shell/game_utils.h"
#include "game/shell/load_other_scene.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace scene_list {

namespace {

// A sky, a card with the scene's title and a "Back to menu" button that loads the menu.
void BuildTitledScene(const std::string& title) {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>().backgroundColor = palette::kSky;

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    {
        auto& scaler = canvas.AddComponent<ui::CanvasScaler>();
        scaler.referenceResolution = menu_scene::kReferenceResolution;
        scaler.matchMode = ui::ScreenMatchMode::Expand;
    }
    GameObject& card = Placed(canvas, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 460.0f}});
    Panel(card, palette::kCard, 48.0f);
    Label(Placed(card, "Title", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -50.0f}, {760.0f, 120.0f}}), "Text", title, 64, palette::kInk,
          ui::TextAnchor::MiddleCenter, true);
    auto& back = RaisedButton(card, "BtnBackToMenu", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 60.0f}, {700.0f, 150.0f}}, palette::kAccent,
                              palette::kAccentDark, "Back to menu", 56);
    auto& loader = card.AddComponent<LoadOtherScene>();
    loader.sceneIndex = GameUtils::MenuIndex;
    back.onClick.AddListener(Call(&loader, &LoadOtherScene::OnLoadOtherScene));
}

}  // namespace

void BuildReplayScene() { BuildTitledScene("Race replay"); }
void BuildOnlineGameScene() { BuildTitledScene("Online game"); }

void RegisterAll() {
    boot_scene::Register();
    menu_scene::Register();
    game_scene::Register();
    engine::SceneManager::Register(GameUtils::GameRecordIndex,
                                   engine::SceneDefinition{"Replay", nullptr, [](engine::Scene&) { BuildReplayScene(); }});
    engine::SceneManager::Register(GameUtils::GameOnlineIndex,
                                   engine::SceneDefinition{"OnlineGame", nullptr, [](engine::Scene&) { BuildOnlineGameScene(); }});
}

}  // namespace scene_list
