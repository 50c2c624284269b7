#include "game/saves/save_scene.h"

#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/render/camera_target.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_build.h"
#include "game/saves/adapter_object.h"
#include "game/saves/read_screen.h"
#include "game/saves/save_content_ui.h"
#include "game/saves/share_actions.h"
#include "game/ui/scene_widgets.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace save_scene {

namespace {

constexpr Color kSaveBlue{0.16f, 0.45f, 0.85f, 0.92f};
constexpr Color kDeleteRed{0.90f, 0.25f, 0.22f, 0.95f};
constexpr Color kTimeBack{0.0f, 0.0f, 0.0f, 0.55f};

void BuildCard(GameObject& root, bool worldSpace) {
    // Sized for the menu's save area: a picture over its time bar.
    constexpr Vector2 kCardSize{340.0f, 400.0f};
    constexpr float kBar = 64.0f;
    Lay(root, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kCardSize});
    GameObject& card = Placed(root, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, kCardSize});
    if (worldSpace) {
        auto& canvas = card.AddComponent<ui::Canvas>();
        canvas.worldSpace = true;
        canvas.size = kCardSize;
        // Canvas units to world units: a card about 0.34 wide.
        card.transform().SetLocalScale(engine::Vector3(0.001f, 0.001f, 0.001f));
    }
    // Time bar at the bottom; the list sorts by its text.
    GameObject& bar = Placed(card, "TimeBar", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {kCardSize.x, kBar}});
    Panel(bar, kTimeBack);
    ui::Text& time = Caption(bar, "TimeText", "", 26);
    // The picture above the bar; pressing it opens the save.
    GameObject& pictureObject = Placed(card, "Picture", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {kCardSize.x, kCardSize.y - kBar}});
    auto& picture = pictureObject.AddComponent<ui::Image>();
    auto& load = pictureObject.AddComponent<ui::Button>();
    auto& remove = FlatButton(card, "BtnDelete", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-10.0f, -10.0f}, {70.0f, 70.0f}}, kDeleteRed, "X");
    auto& share = FlatButton(card, "BtnShare", {{0.0f, 1.0f}, {0.0f, 1.0f}, {10.0f, -10.0f}, {120.0f, 70.0f}}, kSaveBlue, "Share", 28);

    // In the menu's list a tap on a card beside the middle one brings it to the middle; the
    // middle card's picture opens it.
    if (!worldSpace) SelectableCard(root, load);

    auto& content = root.AddComponent<SaveContentUI>();
    content.btnLoad = &load;
    content.saveImage = &picture;
    content.timeText = &time;
    content.btnDelete = &remove;
    content.btnShare = &share;
}

}  // namespace

std::vector<SaveTemplate> SaveCatalogue() {
    std::vector<SaveTemplate> list;
    const auto& pieces = catalogue::Pieces();
    for (std::size_t index = 0; index < pieces.size(); ++index) list.push_back({static_cast<std::int32_t>(index), &pieces[index].prefab});
    list.push_back({catalogue::kStartGateId, &catalogue::StartGatePrefab()});
    list.push_back({catalogue::kFinishGateId, &catalogue::FinishGatePrefab()});
    return list;
}

void AddToGameScene(GameObject& gridObject, GameObject& canvasObject) {
    GameObject& saves = GameObject::Create("SaveRaceTrack");
    saves.AddComponent<ReadScreen>();
    auto& save = saves.AddComponent<SaveRaceTrack>();
    save.canvasUI = &canvasObject;
    save.objGameIds = SaveCatalogue();
    save.stackObj = &catalogue::StackPrefab();
    auto& adapter = saves.AddComponent<AdapterObject>();
    adapter.spawnObject = &gridObject.transform().GetChild(1)->gameObject();
    // Records keep the stacks with the pieces; saves read them back from "stack" only.
    adapter.stackObject = &gridObject.transform().GetChild(2)->gameObject();

    if (GameObject* mainCamera = GameObject::FindWithTag("MainCamera")) {
        GameObject& captureObject = scene_widgets::Child(*mainCamera, "CaptureCamera");
        captureObject.transform().SetSiblingIndex(0);
        captureObject.AddComponent<CaptureGame>();
        auto& capture = captureObject.AddComponent<engine::Camera>();
        if (const auto* main = mainCamera->GetComponent<engine::Camera>()) {
            capture.fieldOfView = main->fieldOfView;
            capture.nearClipPlane = main->nearClipPlane;
            capture.farClipPlane = main->farClipPlane;
            capture.backgroundColor = main->backgroundColor;
        }
        engine::SetTargetTexture(capture, std::make_shared<engine::RenderTexture>(kCaptureSize, kCaptureSize));
        captureObject.SetActive(false);
    }

    if (auto* grid = gridObject.GetComponent<GridBuild>()) {
        engine::Ref<SaveRaceTrack> ref(&save);
        grid->loadGame = [ref](const nlohmann::ordered_json& saveDict) {
            SaveRaceTrack* live = ref.Get();
            return live && live->LoadGame(saveDict);
        };
        grid->newSave = [ref] {
            if (SaveRaceTrack* live = ref.Get()) live->NewSave();
        };
    }

    // Left of the pause button in the top-right corner, and first on the canvas so the
    // tutorial, pause menu and results panels cover it and take its clicks.
    auto& button = FlatButton(canvasObject, "BtnSave", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-190.0f, -40.0f}, {220.0f, 110.0f}}, kSaveBlue, "SAVE",
                              36, scene_widgets::Call(&save, &SaveRaceTrack::SaveGame));
    button.transform().SetAsFirstSibling();
    // Left of it: the track's code to the clipboard.
    engine::Ref<SaveRaceTrack> ref(&save);
    auto& share = FlatButton(canvasObject, "BtnShare", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-430.0f, -40.0f}, {220.0f, 110.0f}}, kSaveBlue, "SHARE",
                             36, [ref] {
                                 if (SaveRaceTrack* live = ref.Get()) share_actions::CopyCode(live->BuildDocument());
                             });
    share.transform().SetAsFirstSibling();
}

const engine::Prefab& SaveCardPrefab() {
    static const engine::Prefab prefab{"SaveCard", [](GameObject& root) { BuildCard(root, false); }};
    return prefab;
}

const engine::Prefab& SaveCard3DPrefab() {
    static const engine::Prefab prefab{"SaveCard3D", [](GameObject& root) { BuildCard(root, true); }};
    return prefab;
}

}  // namespace save_scene
