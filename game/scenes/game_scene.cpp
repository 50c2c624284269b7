#include "game/scenes/game_scene.h"

#include <string>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/physics/box_collider.h"
#include "game/assets/catalogue.h"
#include "game/build/button_control.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/joystick_control.h"
#include "game/build/remove_track.h"
#include "game/build/set_line_track.h"
#include "game/build/slot_item.h"
#include "game/build/spawn_random_object.h"
#include "game/build/ui_controls.h"
#include "game/shell/game_utils.h"

using engine::GameObject;
using engine::Vector3;

namespace game_scene {

namespace {

// The grid's origin: at the scene origin in x and z (the controller's range is measured
// from there), raised so that the ground below the lowest level stays at height 0.
constexpr Vector3 kGridOrigin{0.0f, 0.02f, 0.0f};

GameObject& Child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

ControlButton& Button(GameObject& parent, const std::string& name, std::function<void()> action) {
    auto& button = Child(parent, name).AddComponent<ControlButton>();
    if (action) button.AddListener(std::move(action));
    return button;
}

template <typename T>
std::function<void()> Call(T* target, void (T::*method)()) {
    engine::Ref<T> ref(target);
    return [ref, method] {
        if (T* live = ref.Get()) (live->*method)();
    };
}

}  // namespace

void Build(engine::Scene&) {
    // Camera over the grid, looking down at it from the low-z side.
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition(Vector3(0.0f, 1.1f, -0.9f));
    cameraObject.transform().LookAt(kGridOrigin);
    cameraObject.AddComponent<engine::Camera>();
    // Turns with the build camera's heading; the direction buttons follow it.
    GameObject& cameraVelocity = GameObject::Create("CameraVelocity");

    // The ground under the grid: touching it sends a car back to its start slot.
    GameObject& ground = GameObject::Create("Ground");
    ground.SetTag("outTrack");
    ground.transform().SetPosition(Vector3(kGridOrigin.x, kGridOrigin.y - 0.02f, kGridOrigin.z));
    {
        auto& renderer = ground.AddComponent<MeshRenderer>();
        renderer.mesh = catalogue::PlaneMesh();
        renderer.materials = {std::make_shared<Material>(Material{"Ground", engine::Color(0.3f, 0.55f, 0.3f), {1, 1}, false})};
        auto& box = ground.AddComponent<engine::BoxCollider>();
        box.center = Vector3(0.0f, -0.05f, 0.0f);
        box.size = Vector3(10.0f, 0.1f, 10.0f);
    }
    GameObject& gridPlane = GameObject::Create("GridPlane");
    gridPlane.transform().SetPosition(kGridOrigin);
    auto gridMaterial = catalogue::GridMaterial();
    {
        auto& renderer = gridPlane.AddComponent<MeshRenderer>();
        renderer.mesh = catalogue::PlaneMesh();
        renderer.materials = {gridMaterial};
    }

    // The grid: placement display, placed objects (with the path builder), stacks.
    GameObject& gridObject = GameObject::Create("Grid");
    gridObject.transform().SetPosition(kGridOrigin);
    Child(gridObject, "PlacementDisplay").SetActive(false);
    Child(gridObject, "Objects").AddComponent<SetLineTrack>();
    Child(gridObject, "Stacks");
    auto& grid = gridObject.AddComponent<GridBuild>();
    grid.startPoint = &catalogue::StartGatePrefab();
    grid.endPoint = &catalogue::FinishGatePrefab();
    grid.plane = &ground;
    grid.gridPlane = &gridPlane;
    grid.gridMaterial = gridMaterial;
    gridObject.AddComponent<SpawnRandomObject>().stackObject = &catalogue::StackPrefab();

    // The placement controller: preview holder, the five footprint groups, idle effect.
    GameObject& controllerObject = GameObject::Create("ItemBuild");
    controllerObject.transform().SetPosition(kGridOrigin);
    Child(controllerObject, "Preview");
    GameObject& footprints = Child(controllerObject, "CellChecks");
    for (int kind = 0; kind < 5; ++kind) {
        GameObject& group = Child(footprints, "CellCheck" + std::to_string(kind));
        int marker = 0;
        for (const Vector3& offset : FootprintOffsets(static_cast<SlotType>(kind))) {
            GameObject& m = Child(group, "Marker" + std::to_string(marker++));
            m.transform().SetLocalPosition(Vector3(offset.x * GridBuild::size, offset.y * GridBuild::high, offset.z * GridBuild::size));
        }
    }
    Child(controllerObject, "IdleEffect").AddComponent<ParticleEffect>().Play();
    auto& controller = controllerObject.AddComponent<ItemBuild>();
    controller.cameraVelocity = &cameraVelocity;
    controller.matCanBuild = catalogue::CanBuildMaterials();
    controller.matCantBuild = catalogue::CantBuildMaterials();
    controller.transparrentMaterial = catalogue::SeeThroughMaterials();

    // The build screen.
    GameObject& canvas = GameObject::Create("Canvas");
    GameObject& buildPanel = Child(canvas, "BuildPanel");
    GameObject& inventoryObject = Child(buildPanel, "Inventory");
    std::vector<ControlButton*> slotButtons;
    for (int slot = 0; slot < 3; ++slot) {
        GameObject& slotObject = Child(inventoryObject, "ItemSlot" + std::to_string(slot));
        auto& item = slotObject.AddComponent<SlotItem>();
        slotObject.AddComponent<ControlPicture>();
        auto& button = slotObject.AddComponent<ControlButton>();
        button.AddListener(Call(&item, &SlotItem::OnClickUseItem));
        slotButtons.push_back(&button);
    }
    auto& inventory = inventoryObject.AddComponent<InventoryGame>();
    inventory.trackObject = catalogue::PiecePointers();

    auto& reroll = Button(buildPanel, "BtnRandom", Call(&inventory, &InventoryGame::OnClickSpawnRandomItem));
    Child(reroll.gameObject(), "Text").AddComponent<ControlText>();
    inventory.btnRandom = &reroll;

    GameObject& toggleObject = Child(buildPanel, "ToggleRemove");
    Child(toggleObject, "Text").AddComponent<ControlText>();
    auto& toggle = toggleObject.AddComponent<ControlToggle>();
    auto& remover = toggleObject.AddComponent<RemoveTrack>();
    remover.toggleRemoveTrack = &toggle;
    {
        engine::Ref<RemoveTrack> ref(&remover);
        toggle.onValueChanged = [ref](bool) {
            if (RemoveTrack* live = ref.Get()) live->OnToggleRemoveChanged();
        };
    }
    remover.removeRect = engine::Rect(0.0f, kControlStripHeight, static_cast<float>(engine::Screen::width()),
                                      static_cast<float>(engine::Screen::height()) - kControlStripHeight);
    inventory.btnRemove = &toggle;
    // Shown while no piece is in hand: the race start (wired by the race code).
    auto& startRace = Button(buildPanel, "BtnStartRace", nullptr);
    for (ControlButton* button : slotButtons) remover.BtnsDisableToggleRemove.emplace_back(button);
    remover.BtnsDisableToggleRemove.emplace_back(&reroll);
    remover.BtnsDisableToggleRemove.emplace_back(&startRace);

    GameObject& trackButtons = Child(canvas, "TrackButtons");
    Button(trackButtons, "BtnTurnLeft", Call(&controller, &ItemBuild::RotationObjectLeft));
    Button(trackButtons, "BtnTurnRight", Call(&controller, &ItemBuild::RotationObjectRight));
    Button(trackButtons, "BtnLevelUp", Call(&controller, &ItemBuild::MoveObjectUp));
    Button(trackButtons, "BtnLevelDown", Call(&controller, &ItemBuild::MoveObjectDown));
    Button(trackButtons, "BtnApply", Call(&controller, &ItemBuild::OnButtonApply));
    Button(trackButtons, "BtnCancel", Call(&controller, &ItemBuild::OnButtonCancel));
    trackButtons.SetActive(false);
    controller.trackButtonUI = &trackButtons;

    GameObject& directionObject = Child(canvas, "DirectionButtons");
    auto& directions = directionObject.AddComponent<ButtonControl>();
    Button(directionObject, "BtnMoveUp", Call(&directions, &ButtonControl::OnBtnUp));
    Button(directionObject, "BtnMoveDown", Call(&directions, &ButtonControl::OnBtnDown));
    Button(directionObject, "BtnMoveRight", Call(&directions, &ButtonControl::OnBtnRight));
    Button(directionObject, "BtnMoveLeft", Call(&directions, &ButtonControl::OnBtnLeft));
    Button(directionObject, "BtnMoveUpLeft", Call(&directions, &ButtonControl::OnBtnUpLeft));
    Button(directionObject, "BtnMoveUpRight", Call(&directions, &ButtonControl::OnBtnUpRight));
    Button(directionObject, "BtnMoveDownRight", Call(&directions, &ButtonControl::OnBtnDownRight));
    Button(directionObject, "BtnMoveDownLeft", Call(&directions, &ButtonControl::OnBtnDownLeft));

    GameObject& stick = Child(canvas, "Joystick");
    Child(stick, "Background");
    Child(stick, "Thumb");
    stick.AddComponent<JoystickControl>().center = engine::Vector2(static_cast<float>(engine::Screen::width()) - 250.0f, 250.0f);
}

void Register() { engine::SceneManager::Register(GameUtils::GameIndex, engine::SceneDefinition{"Game", nullptr, Build}); }

}  // namespace game_scene
