#include "game/scenes/menu_scene.h"

#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui_draw/control_look.h"
#include "game/assets/catalogue.h"
#include "game/race/change_color.h"
#include "game/saves/save_scene.h"
#include "game/saves/scroll_content_save.h"
#include "game/saves/share_actions.h"
#include "game/scenes/cloud_area.h"
#include "game/ui/scene_widgets.h"
#include "game/shell/camera_control.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "game/shell/load_other_scene.h"
#include "game/shell/load_start_menu_ui.h"
#include "game/ui/card_slider.h"
#include "game/ui/scroll_control.h"
#include "game/ui/message_popups.h"
#include "game/ui/panel_tab.h"
#include "game/ui/stored_settings_notice.h"
#include "game/ui/shape_layout.h"
#include "game/ui/tab_order.h"
#include "game/scenes/records_panel_scene.h"
#include "game/scenes/room_panel_scene.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace menu_scene {

namespace {

// ---------------------------------------------------------------------------------------------
// The decorative circuit behind the menu.

// The menu camera turns only about the vertical axis, so it stands low in the middle of a loop
// of road and sees the circuit, the trees and the sky all around it.
constexpr float kCameraHeight = 0.04f;
// The circuit is turned so that the first view meets the start arch and the cars at a slant,
// a little left of the middle on phones, and left of the start card on wide screens.
constexpr float kCircuitYawTall = -8.0f;
constexpr float kCircuitYawWide = -25.0f;
// The loop: cells per side, and the height of its road (the ground lies at 0).
constexpr int kLoopCells = 10;
constexpr float kRoadHeight = 0.02f;
constexpr int kStraight = 0;
constexpr int kCurveRight = 1;

// Keeps the showroom car in the player's colour, so an applied colour shows at once.
class ShowroomPaint : public engine::Component {
public:
    std::shared_ptr<engine::Material> paint;
    void Update() override {
        if (const GameManager* app = GameManager::Instance.Get(); app && paint) paint->color = app->CurrentColor();
    }
};

GameObject& Box(GameObject& parent, const std::string& name, const Vector3& at, const Vector3& size, std::shared_ptr<engine::Material> material) {
    GameObject& object = Child(parent, name);
    object.transform().SetLocalPosition(at);
    object.transform().SetLocalScale(size);
    object.AddComponent<engine::MeshRenderer>(engine::primitives::Cube(), std::move(material));
    return object;
}

void Piece(GameObject& parent, int index, int column, int row, float yaw) {
    GameObject& piece = Child(parent, catalogue::PieceInfos()[static_cast<std::size_t>(index)].name);
    const float half = (kLoopCells - 1) * 0.5f;
    piece.transform().SetLocalPosition({(static_cast<float>(column) - half) * 0.1f, kRoadHeight, (static_cast<float>(row) - half) * 0.1f});
    piece.transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
    auto& renderer = piece.AddComponent<engine::MeshRenderer>();
    renderer.mesh = catalogue::PieceLookMesh(index);
    renderer.sharedMaterials = catalogue::PieceMaterials(index);
}

// A square loop driven clockwise: tight right curves in the corners, straights between them,
// and the start arch on the far side of the loop, where the camera first looks.
void BuildCircuit(GameObject& root) {
    const int last = kLoopCells - 1;
    const int gateColumn = kLoopCells / 2;
    Piece(root, kCurveRight, 0, last, 0.0f);
    Piece(root, kCurveRight, last, last, 90.0f);
    Piece(root, kCurveRight, last, 0, 180.0f);
    Piece(root, kCurveRight, 0, 0, 270.0f);
    for (int i = 1; i < last; ++i) {
        Piece(root, kStraight, 0, i, 0.0f);
        Piece(root, kStraight, last, i, 180.0f);
        Piece(root, kStraight, i, 0, 270.0f);
        if (i != gateColumn) Piece(root, kStraight, i, last, 90.0f);
    }
    GameObject& gate = Child(root, "StartArch");
    const float half = (kLoopCells - 1) * 0.5f;
    gate.transform().SetLocalPosition({(static_cast<float>(gateColumn) - half) * 0.1f, kRoadHeight, half * 0.1f});
    gate.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    auto& arch = gate.AddComponent<engine::MeshRenderer>();
    arch.mesh = catalogue::GateMesh();
    arch.sharedMaterials = {std::make_shared<engine::Material>("GateRoad", Color(0.27f, 0.29f, 0.33f)),
                            std::make_shared<engine::Material>("GateArch", Color(0.20f, 0.78f, 0.40f))};

    // Two cars waiting at the arch; the nearer one wears the player's colour.
    auto paint = std::make_shared<engine::Material>("Paint", Color(1.0f, 0.0f, 0.0f));
    auto rival = std::make_shared<engine::Material>("Paint", Color(0.25f, 0.56f, 0.96f));
    auto cabin = std::make_shared<engine::Material>("Cabin", Color(0.93f, 0.95f, 0.98f));
    const float rowZ = half * 0.1f;
    for (int car = 0; car < 2; ++car) {
        GameObject& body = Child(root, car == 0 ? "ShowroomCar" : "RivalCar");
        body.transform().SetLocalPosition({-0.005f, kRoadHeight + 0.009f, rowZ + (car == 0 ? -0.025f : 0.025f)});
        Box(body, "Body", {}, {0.045f, 0.012f, 0.024f}, car == 0 ? paint : rival);
        Box(body, "Cabin", {-0.004f, 0.009f, 0.0f}, {0.022f, 0.008f, 0.02f}, cabin);
    }
    root.AddComponent<ShowroomPaint>().paint = paint;

    // Trees in a loose ring outside the loop.
    auto trunk = std::make_shared<engine::Material>("Trunk", Color(0.55f, 0.38f, 0.24f));
    auto leaves = std::make_shared<engine::Material>("Leaves", Color(0.30f, 0.72f, 0.36f));
    auto leavesLight = std::make_shared<engine::Material>("Leaves", Color(0.52f, 0.82f, 0.38f));
    for (int i = 0; i < 28; ++i) {
        const float angle = static_cast<float>(i) * 12.857f + static_cast<float>(i % 3) * 5.0f;
        const float radius = 0.85f + 0.35f * static_cast<float>((i * 7) % 5) / 4.0f;
        const Vector3 at = engine::Quaternion::Euler({0.0f, angle, 0.0f}) * Vector3(0.0f, 0.0f, radius);
        const float height = 0.06f + 0.03f * static_cast<float>((i * 3) % 4);
        GameObject& tree = Child(root, "Tree");
        tree.transform().SetLocalPosition(at);
        tree.transform().SetLocalEulerAngles({0.0f, angle * 2.0f, 0.0f});
        Box(tree, "Trunk", {0.0f, height * 0.3f, 0.0f}, {0.015f, height * 0.6f, 0.015f}, trunk);
        Box(tree, "Crown", {0.0f, height * 0.8f, 0.0f}, {0.07f, height * 0.65f, 0.07f}, i % 2 == 0 ? leaves : leavesLight);
    }
}

void BuildWorld(bool wide) {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, kCameraHeight, 0.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.backgroundColor = palette::kSky;
    camera.fieldOfView = 60.0f;
    camera.nearClipPlane = 0.01f;
    camera.farClipPlane = 100.0f;
    cameraObject.AddComponent<CameraControl>().useCamera = &camera;

    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun.AddComponent<engine::Light>().intensity = 0.85f;

    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetLocalScale({2.0f, 1.0f, 2.0f});
    ground.AddComponent<engine::MeshRenderer>(engine::primitives::Plane(1), catalogue::GroundMaterial()).castShadows = false;

    GameObject& circuit = GameObject::Create("Circuit");
    circuit.transform().SetEulerAngles({0.0f, wide ? kCircuitYawWide : kCircuitYawTall, 0.0f});
    BuildCircuit(circuit);
}

// ---------------------------------------------------------------------------------------------
// The interface.

// Where the menu's blocks go: one column on phones, two columns on wide screens.
struct Arrangement {
    Place title;
    Place signIn;
    Place saveList;
    Place records;
    Place room;
    Place startCard;
};

constexpr float kCardHeight = 700.0f;
// One width for both shapes, so that the card's contents fit it after a turn of the screen.
constexpr float kCardWidth = 960.0f;

Arrangement Portrait() {
    Arrangement a;
    a.signIn = {{1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -30.0f}, {460.0f, 110.0f}};
    a.title = {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -190.0f}, {1000.0f, 260.0f}};
    a.saveList = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 230.0f}, {1000.0f, 480.0f}};
    a.startCard = {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 200.0f}, {kCardWidth, kCardHeight}};
    a.records = {{0.0f, 0.0f}, {0.0f, 0.0f}, {40.0f, 40.0f}, {490.0f, 130.0f}};
    a.room = {{1.0f, 0.0f}, {1.0f, 0.0f}, {-40.0f, 40.0f}, {490.0f, 130.0f}};
    return a;
}

Arrangement Landscape() {
    Arrangement a;
    a.signIn = {{1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -30.0f}, {460.0f, 110.0f}};
    a.title = {{0.5f, 1.0f}, {0.5f, 1.0f}, {-480.0f, -70.0f}, {880.0f, 260.0f}};
    a.saveList = {{0.5f, 0.5f}, {0.5f, 0.5f}, {-470.0f, -40.0f}, {900.0f, 400.0f}};
    a.records = {{0.5f, 0.0f}, {0.5f, 0.0f}, {-470.0f, 60.0f}, {900.0f, 130.0f}};
    a.startCard = {{0.5f, 0.5f}, {0.5f, 0.5f}, {460.0f, -10.0f}, {kCardWidth, kCardHeight}};
    a.room = {{0.5f, 0.0f}, {0.5f, 0.0f}, {470.0f, 40.0f}, {860.0f, 130.0f}};
    return a;
}

// One number editor: caption and range on one line, the field below. Returns the field.
ui::InputField& NumberEditor(GameObject& parent, const std::string& name, const std::string& caption, Vector2 anchor, float width,
                             ui::Text*& range) {
    GameObject& column = Placed(parent, name, {anchor, {0.5f, 1.0f}, {0.0f, 0.0f}, {width, 200.0f}});
    GameObject& line = Placed(column, "Caption", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {width, 60.0f}});
    Label(line, "Text", caption, 40, palette::kInk, ui::TextAnchor::MiddleLeft, true, 6.0f);
    range = &Label(line, name + "Range", "", 34, palette::kSoft, ui::TextAnchor::MiddleRight, false, 6.0f);

    GameObject& fieldObject = Placed(column, name + "Field", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 10.0f}, {width, 120.0f}});
    Panel(fieldObject, palette::kField, 30.0f);
    auto& field = fieldObject.AddComponent<ui::InputField>();
    field.contentType = ui::ContentType::IntegerNumber;
    field.characterLimit = 4;
    field.textComponent = &Label(fieldObject, "Text", "", 56, palette::kInk, ui::TextAnchor::MiddleCenter, true, 20.0f);
    field.placeholder = &Label(fieldObject, "Placeholder", "", 56, palette::kSoft, ui::TextAnchor::MiddleCenter, true, 20.0f);
    return field;
}

// A small side view of a car whose body is the returned image.
ui::Image& CarPicture(GameObject& parent, const Place& place) {
    GameObject& car = Placed(parent, "CarPicture", place);
    Panel(Placed(car, "Cabin", {{0.5f, 0.5f}, {0.5f, 0.5f}, {-8.0f, 18.0f}, {70.0f, 36.0f}}), Color(0.72f, 0.82f, 0.92f, 1.0f), 14.0f)
        .raycastTarget = false;
    auto& body = Panel(Placed(car, "CarColor", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -4.0f}, {140.0f, 40.0f}}), Color::red(), 16.0f);
    body.raycastTarget = false;
    for (int wheel = 0; wheel < 2; ++wheel) {
        const float x = wheel == 0 ? -42.0f : 42.0f;
        Panel(Placed(car, "Wheel" + std::to_string(wheel), {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, -24.0f}, {32.0f, 32.0f}}), palette::kInk, 16.0f)
            .raycastTarget = false;
    }
    return body;
}

struct ColourPanelParts {
    GameObject* panel = nullptr;
    ui::Slider* sliders[3] = {nullptr, nullptr, nullptr};
    ui::Toggle* firstTab = nullptr;
    ui::Button* apply = nullptr;
    ui::Button* cancel = nullptr;
};

// Ready-made paints on the presets page.
constexpr Color kPresetColours[] = {Color(0.90f, 0.10f, 0.10f), Color(1.00f, 0.55f, 0.00f), Color(0.98f, 0.85f, 0.10f),
                                    Color(0.15f, 0.70f, 0.25f), Color(0.10f, 0.70f, 0.85f), Color(0.15f, 0.35f, 0.90f),
                                    Color(0.55f, 0.25f, 0.85f), Color(0.15f, 0.15f, 0.18f)};

// A tab of the colour panel: a toggle in group, accent-coloured with white text while on.
ui::Toggle& ColourTab(GameObject& group, const std::string& name, float x, const std::string& caption) {
    GameObject& object = Placed(group, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0.0f}, {340.0f, 80.0f}});
    ui::Image& face = Panel(object, palette::kField, 40.0f);
    ui::Text& text = Label(object, "Text", caption, 38, palette::kInk, ui::TextAnchor::MiddleCenter, true);
    auto& tab = object.AddComponent<ui::Toggle>();
    object.AddComponent<engine::ui_draw::ControlLook>().visible = false;
    tab.SetGroup(group.GetComponent<ui::ToggleGroup>());
    engine::Ref<ui::Image> faceRef(&face);
    engine::Ref<ui::Text> textRef(&text);
    tab.onValueChanged.AddListener([faceRef, textRef](bool on) {
        if (ui::Image* live = faceRef.Get()) live->color = on ? palette::kAccent : palette::kField;
        if (ui::Text* live = textRef.Get()) live->color = on ? Color::white() : palette::kInk;
    });
    return tab;
}

// The presets page: a press on a swatch moves the three sliders to its paint.
void PresetsPage(GameObject& card, ui::Slider* const (&sliders)[3]) {
    GameObject& page = Filling(card, "Presets");
    engine::Ref<ui::Slider> refs[3] = {sliders[0], sliders[1], sliders[2]};
    int index = 0;
    for (const Color& paint : kPresetColours) {
        const float x = -255.0f + 170.0f * static_cast<float>(index % 4);
        const float y = index < 4 ? -440.0f : -590.0f;
        GameObject& swatch = Placed(page, "Preset" + std::to_string(index++), {{0.5f, 1.0f}, {0.5f, 0.5f}, {x, y}, {130.0f, 130.0f}});
        Panel(swatch, paint, 65.0f);
        auto& button = swatch.AddComponent<ui::Button>();
        AddClickSound(button);
        button.onClick.AddListener([refs, paint] {
            const float channels[3] = {paint.r, paint.g, paint.b};
            for (int i = 0; i < 3; ++i) {
                if (ui::Slider* live = refs[i].Get()) live->SetValue(channels[i]);
            }
        });
    }
    page.SetActive(false);
}

// The colour panel over a dimmed menu. Children in order: the pages (the card itself, with the
// slider group as its first page and the presets as its second), the preview, then the title,
// the tabs and the buttons.
ColourPanelParts ColourPanel(GameObject& canvas) {
    ColourPanelParts parts;
    GameObject& panel = Filling(canvas, "ColorPanel");
    Panel(panel, palette::kDim);
    parts.panel = &panel;

    GameObject& card = Placed(panel, "Sliders", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 900.0f}});
    Panel(card, Color::white(), 48.0f);
    GameObject& group = Filling(card, "SliderGroup");
    const char* names[3] = {"SliderR", "SliderG", "SliderB"};
    const Color hues[3] = {Color(0.95f, 0.26f, 0.24f), Color(0.20f, 0.75f, 0.35f), Color(0.20f, 0.50f, 0.95f)};
    for (int i = 0; i < 3; ++i) {
        GameObject& row = Placed(group, std::string(names[i]) + "Row", {{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, -420.0f - 110.0f * static_cast<float>(i)}, {740.0f, 90.0f}});
        GameObject& sliderObject = Placed(row, names[i], {{1.0f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {620.0f, 56.0f}});
        auto& slider = sliderObject.AddComponent<ui::Slider>();
        auto& look = sliderObject.AddComponent<engine::ui_draw::ControlLook>();
        look.style.accent = hues[i];
        // The channel's own swatch, left of the slider: it shows the pure channel colour.
        auto& fill = Panel(Placed(sliderObject, "Fill", {{0.0f, 0.5f}, {1.0f, 0.5f}, {-40.0f, 0.0f}, {70.0f, 70.0f}}), hues[i], 35.0f);
        fill.raycastTarget = false;
        parts.sliders[i] = &slider;
    }
    PresetsPage(card, parts.sliders);

    auto& preview = Panel(Placed(panel, "Preview", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 250.0f}, {320.0f, 140.0f}}), Color::red(), 40.0f);
    preview.raycastTarget = false;
    GameObject& title = Placed(panel, "ColorTitle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 378.0f}, {760.0f, 80.0f}});
    Label(title, "Text", "Car colour", 52, palette::kInk, ui::TextAnchor::MiddleCenter, true);
    // Mix by hand or pick a ready paint: one tab per page, in page order.
    GameObject& tabs = Placed(panel, "ColorTabs", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 132.0f}, {700.0f, 80.0f}});
    tabs.AddComponent<ui::ToggleGroup>();
    parts.firstTab = &ColourTab(tabs, "TabMix", -175.0f, "Mix");
    ColourTab(tabs, "TabPresets", 175.0f, "Presets");
    parts.firstTab->SetIsOn(true);
    auto& pages = panel.AddComponent<PanelTab>();
    pages.tabGroup = tabs.GetComponent<ui::ToggleGroup>();
    pages.panelTab = &card;
    parts.cancel = &RaisedButton(panel, "BtnCancelColor", {{0.5f, 0.5f}, {0.5f, 0.5f}, {-200.0f, -345.0f}, {360.0f, 130.0f}},
                                 palette::kCancel, palette::kCancelDark, "Cancel", 48, palette::kInk);
    parts.apply = &RaisedButton(panel, "BtnApplyColor", {{0.5f, 0.5f}, {0.5f, 0.5f}, {200.0f, -345.0f}, {360.0f, 130.0f}},
                                palette::kApply, palette::kApplyDark, "Apply", 48);
    panel.SetActive(false);
    return parts;
}

// The loading panel: covers the menu (and takes every tap) while the game scene loads.
GameObject& LoadingPanel(GameObject& canvas, ui::Image*& bar) {
    GameObject& panel = Filling(canvas, "LoadingPanel");
    Panel(panel, palette::kSky);
    ShadowedLabel(Placed(panel, "Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 100.0f}, {1000.0f, 200.0f}}), "Text", "<b>Grid Racer</b>",
                  120, 8.0f);
    Label(Placed(panel, "Loading", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -20.0f}, {600.0f, 60.0f}}), "Text", "Loading...", 44, Color::white(),
          ui::TextAnchor::MiddleCenter, true);
    GameObject& track = Placed(panel, "ProgressTrack", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -110.0f}, {600.0f, 36.0f}});
    Panel(track, Color(1.0f, 1.0f, 1.0f, 0.45f), 18.0f);
    bar = &Panel(Filling(track, "Progress"), Color::white(), 18.0f);
    bar->fillAmount = 0.0f;
    panel.SetActive(false);
    return panel;
}

// The menu's blocks follow the screen's shape again whenever the window is turned or resized.
void FollowTheShape(GameObject& canvas) {
    const Arrangement tall = Portrait();
    const Arrangement wide = Landscape();
    auto& layout = canvas.AddComponent<ShapeLayout>();
    auto spot = [](const Place& p) { return Spot::At(p.anchor, p.pivot, p.position, p.size); };
    auto shadow = [](Place p) {
        // As Card lays out the shadow under its card.
        p.position.y -= 12.0f;
        p.size += Vector2(12.0f, 12.0f);
        return p;
    };
    auto tagline = [](Place p) {
        p.position.y -= 200.0f;
        p.size.y = 80.0f;
        return p;
    };
    const struct {
        const char* name;
        Place portrait, landscape;
    } blocks[] = {{"SignInArea", tall.signIn, wide.signIn},
                  {"SaveListArea", tall.saveList, wide.saveList},
                  {"RecordsArea", tall.records, wide.records},
                  {"RoomArea", tall.room, wide.room},
                  {"Title", tall.title, wide.title},
                  {"Tagline", tagline(tall.title), tagline(wide.title)},
                  {"StartCardShadow", shadow(tall.startCard), shadow(wide.startCard)},
                  {"StartCard", tall.startCard, wide.startCard}};
    for (const auto& block : blocks) {
        for (std::size_t i = 0; i < canvas.transform().childCount(); ++i) {
            GameObject& child = canvas.transform().GetChild(i)->gameObject();
            if (child.name() != block.name) continue;
            if (auto* rect = child.GetComponent<ui::RectTransform>()) layout.Add(*rect, spot(block.portrait), spot(block.landscape));
        }
    }
}

void BuildInterface(GameManager& app, bool wide) {
    const Arrangement layout = wide ? Landscape() : Portrait();

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    {
        auto& scaler = canvas.AddComponent<ui::CanvasScaler>();
        scaler.referenceResolution = kReferenceResolution;
        scaler.matchMode = ui::ScreenMatchMode::Expand;
    }

    // Areas the later parts of the game fill; empty for now, so the circuit shows through.
    GameObject& signIn = Placed(canvas, "SignInArea", layout.signIn);
    GameObject& saveList = Placed(canvas, "SaveListArea", layout.saveList);
    // Clear, but it catches the pointer: a drag along the list, between cards too, scrolls
    // the cards and never turns the menu camera.
    Panel(saveList, Color(1.0f, 1.0f, 1.0f, 0.0f));
    GameObject& saveCards = Filling(saveList, "SaveCards");
    // The cards' toggles: the one on is the selected card's.
    saveCards.AddComponent<ui::ToggleGroup>();
    auto& carousel = saveList.AddComponent<CardSlider>();
    carousel.content = &saveCards;
    // The menu's drag control: the colour panel switches it off while it is open.
    auto& scroll = saveList.AddComponent<ScrollControl>();
    scroll.cardSlider = &carousel;
    scroll.clamp = true;
    // The track saves, oldest first.
    auto& saves = saveList.AddComponent<ScrollContentSave>();
    saves.cardSlider = &carousel;
    saves.contentSave = &saveCards;
    saves.saveUI = &save_scene::SaveCardPrefab();
    GameObject& recordsArea = Placed(canvas, "RecordsArea", layout.records);
    GameObject& roomArea = Placed(canvas, "RoomArea", layout.room);

    ShadowedLabel(Placed(canvas, "Title", layout.title), "Name", "<b>Grid Racer</b>", 130, 8.0f);
    {
        GameObject& tagline = Placed(canvas, "Tagline", layout.title);
        tagline.GetComponent<ui::RectTransform>()->anchoredPosition.y -= 200.0f;
        tagline.GetComponent<ui::RectTransform>()->sizeDelta.y = 80.0f;
        ShadowedLabel(tagline, "Text", "Build a track, then race it!", 44, 3.0f);
    }

    // The start card: the size editors, the car colour, Start.
    GameObject& card = Card(canvas, "StartCard", layout.startCard, 48.0f, 12.0f, 12.0f);
    const float cardWidth = layout.startCard.size.x;
    Label(Placed(card, "Header", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {cardWidth - 100.0f, 70.0f}}), "Text", "New track", 50,
          palette::kInk, ui::TextAnchor::MiddleLeft, true);
    // A track someone shared: its code from the clipboard.
    RaisedButton(card, "BtnOpenCode", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-50.0f, -32.0f}, {280.0f, 80.0f}}, palette::kAccent, palette::kAccentDark,
                 "Open code", 34)
        .onClick.AddListener([] { share_actions::OpenCodeFromClipboard(); });
    auto& menu = Child(card, "StartMenu").AddComponent<LoadStartMenuUI>();
    ui::Text* widthRange = nullptr;
    ui::Text* heightRange = nullptr;
    GameObject& editors = Placed(card, "Editors", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -140.0f}, {cardWidth - 100.0f, 200.0f}});
    const float editorWidth = (cardWidth - 100.0f - 40.0f) * 0.5f;
    auto& width = NumberEditor(editors, "Width", "Width", {0.25f, 1.0f}, editorWidth, widthRange);
    auto& height = NumberEditor(editors, "Height", "Levels", {0.75f, 1.0f}, editorWidth, heightRange);
    // Edits are taken over once typed in full (Return, or the field losing the focus).
    width.onEndEdit.AddListener([ref = engine::Ref<LoadStartMenuUI>(&menu)](const std::string&) {
        if (LoadStartMenuUI* live = ref.Get()) live->OnChangeEditWith();
    });
    height.onEndEdit.AddListener([ref = engine::Ref<LoadStartMenuUI>(&menu)](const std::string&) {
        if (LoadStartMenuUI* live = ref.Get()) live->OnChangeEditHeight();
    });
    // Tab goes from the width to the levels and round again.
    auto& tabs = menu.gameObject().AddComponent<TabOrder>();
    tabs.fields = {&width, &height};
    menu.texteditWidth = &width;
    menu.texteditHeight = &height;
    menu.clampWith = widthRange;
    menu.clampHeight = heightRange;

    // The colour row: the whole row opens the panel; its round swatch is the colour button.
    GameObject& colourRow = Placed(card, "ColorRow", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -370.0f}, {cardWidth - 100.0f, 110.0f}});
    Panel(colourRow, palette::kField, 30.0f);
    auto& rowButton = colourRow.AddComponent<ui::Button>();
    Panel(Placed(colourRow, "SwatchRing", {{0.0f, 0.5f}, {0.0f, 0.5f}, {14.0f, 0.0f}, {92.0f, 92.0f}}), Color::white(), 46.0f).raycastTarget =
        false;
    GameObject& swatch = Placed(colourRow, "ColorButton", {{0.0f, 0.5f}, {0.0f, 0.5f}, {20.0f, 0.0f}, {80.0f, 80.0f}});
    Panel(swatch, Color::red(), 40.0f);
    auto& swatchButton = swatch.AddComponent<ui::Button>();
    AddClickSound(swatchButton);
    Label(Placed(colourRow, "Caption", {{0.0f, 0.5f}, {0.0f, 0.5f}, {130.0f, 0.0f}, {400.0f, 90.0f}}), "Text", "Car colour", 42, palette::kInk,
          ui::TextAnchor::MiddleLeft, true);
    ui::Image& carColor = CarPicture(colourRow, {{1.0f, 0.5f}, {1.0f, 0.5f}, {-30.0f, 4.0f}, {160.0f, 90.0f}});

    auto& start = RaisedButton(card, "StartButton", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 60.0f}, {cardWidth - 100.0f, 150.0f}}, palette::kGo,
                               palette::kGoDark, "Start", 64);

    // The colour panel, the room panel and the loading panel lie over everything else.
    ColourPanelParts colour = ColourPanel(canvas);
    LoadOtherScene& roomLoader = room_panel_scene::Build(canvas, roomArea);
    LoadOtherScene& replayLoader = records_panel_scene::Build(canvas, recordsArea, &scroll);
    ui::Image* bar = nullptr;
    GameObject& loading = LoadingPanel(canvas, bar);
    roomLoader.panelLoad = &loading;
    roomLoader.loadAsyncImg = bar;
    replayLoader.panelLoad = &loading;
    replayLoader.loadAsyncImg = bar;

    auto& changeColor = swatch.AddComponent<ChangeColor>();
    changeColor.panelChangeColor = colour.panel;
    changeColor.sliderR = colour.sliders[0];
    changeColor.sliderG = colour.sliders[1];
    changeColor.sliderB = colour.sliders[2];
    changeColor.CarColor = &carColor;
    changeColor.contentControl = &scroll;
    // The panel opens on its sliders, with their tab.
    auto openPanel = [open = Call(&changeColor, &ChangeColor::OnButtonOpenPanel), tab = engine::Ref<ui::Toggle>(colour.firstTab)] {
        open();
        if (ui::Toggle* live = tab.Get()) live->SetIsOn(true);
    };
    swatchButton.onClick.AddListener(openPanel);
    rowButton.onClick.AddListener(openPanel);
    colour.apply->onClick.AddListener(Call(&changeColor, &ChangeColor::OnButtonApply));
    colour.cancel->onClick.AddListener(Call(&changeColor, &ChangeColor::OnButtonCancel));
    void (ChangeColor::*onSlider[3])() = {&ChangeColor::OnSliderRChange, &ChangeColor::OnSliderGChange, &ChangeColor::OnSliderBChange};
    for (int i = 0; i < 3; ++i) {
        colour.sliders[i]->onValueChanged.AddListener([call = Call(&changeColor, onSlider[i])](float) { call(); });
    }

    // The loader lives on the start menu's object, which stays active while the panel shows.
    auto& loader = menu.gameObject().AddComponent<LoadOtherScene>();
    loader.panelLoad = &loading;
    loader.loadAsyncImg = bar;
    loader.sceneIndex = GameUtils::GameIndex;
    app.loadGameScene = &loader;
    start.onClick.AddListener([] {
        if (GameManager* live = GameManager::Instance.Get()) live->LoadGameScene();
    });
    // Sign-in and cloud saves, then the message popups over everything.
    cloud_area::Build(signIn, canvas, saves);
    message_popups::Add(canvas);
    canvas.AddComponent<StoredSettingsNotice>();
    FollowTheShape(canvas);
}

}  // namespace

void Build(engine::Scene&) {
    // The app state first: everything else reads it when the scene starts.
    GameManager& app = GameObject::Create("GameManager").AddComponent<GameManager>();
    const bool wide = engine::Screen::width() > engine::Screen::height();
    BuildWorld(wide);
    BuildInterface(app, wide);
}

void Register() { engine::SceneManager::Register(GameUtils::MenuIndex, engine::SceneDefinition{"Menu", nullptr, Build}); }

}  // namespace menu_scene
