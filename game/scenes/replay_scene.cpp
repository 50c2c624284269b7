#include "game/scenes/replay_scene.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_build.h"
#include "game/build/grid_origin.h"
#include "game/camera/rotate_object_view.h"
#include "game/race/control_game_ui.h"
#include "game/race/player_car_status.h"
#include "game/race/race_templates.h"
#include "game/race/stack_increase_speed.h"
#include "game/saves/load_record.h"
#include "game/saves/replay_control.h"
#include "game/scenes/scene_stage.h"
#include "game/ui/message_popups.h"
#include "game/ui/scene_widgets.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace replay_scene {

namespace {

// The results panel's rows: the object holding each result text and the caption the results
// step appends its figure to (place, stacks and gap are written whole).
struct ResultRow {
    const char* name;
    const char* caption;
};
constexpr ResultRow kResultRows[] = {
    {"Text1st", ""},
    {"TextTotalTime", "Time"},
    {"TextMaxSpeed", "Top speed"},
    {"TextAverageSpeed", "Average speed"},
    {"TextDistance", "Distance"},
    {"TextStackGet", ""},
    {"TextDistanceTwoPlayer", ""},
};

constexpr const char* kSpeedCaptions[] = {"0.5x", "1x", "2x", "4x"};

// The replay's catalogue: the eleven pieces under their catalogue index, both gates and the
// stack pickup.
std::vector<ReplayTemplate> ReplayCatalogue() {
    std::vector<ReplayTemplate> list;
    const auto& pieces = catalogue::Pieces();
    for (std::size_t index = 0; index < pieces.size(); ++index) list.push_back({static_cast<std::int32_t>(index), &pieces[index].prefab});
    list.push_back({catalogue::kStartGateId, &catalogue::StartGatePrefab()});
    list.push_back({catalogue::kFinishGateId, &catalogue::FinishGatePrefab()});
    list.push_back({catalogue::kStackId, &catalogue::StackPrefab()});
    return list;
}

// The race display at the top: the running clock of the replayed race, and the boost
// indicator of the stack chain beside it (its second child is the indicator panel).
std::vector<GameObject*> BuildRaceDisplay(GameObject& canvas, PlayerCarStatus& status, GameObject& sounds) {
    GameObject& display = Placed(canvas, "RaceDisplay", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {460.0f, 190.0f}});
    Panel(display, palette::kCard, 40.0f);
    Label(Placed(display, "ReplayTitle", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -14.0f}, {420.0f, 50.0f}}), "Text", "Race replay", 34,
          palette::kSoft, ui::TextAnchor::MiddleCenter, true);
    status.textCountTime = &Label(Placed(display, "Clock", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 14.0f}, {420.0f, 110.0f}}), "TimeText",
                                  "0.0s", 72, palette::kInk, ui::TextAnchor::MiddleCenter, true);

    GameObject& indicator = Placed(canvas, "StackIndicator", {{0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -30.0f}, {200.0f, 240.0f}});
    // Nothing shows in the first child: the caption comes and goes with the panel, only while
    // a boost runs.
    Placed(indicator, "Idle", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {200.0f, 44.0f}});
    GameObject& panel = Placed(indicator, "Panel", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {180.0f, 180.0f}});
    auto& ring = Panel(Filling(panel, "Ring"), Color(1.0f, 0.8f, 0.1f, 0.95f));
    ring.fillMethod = ui::FillMethod::Radial360;
    ring.raycastTarget = false;
    Label(panel, "Count", "0", 60, Color::white(), ui::TextAnchor::MiddleCenter, true);
    Label(Placed(panel, "Caption", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 60.0f}, {200.0f, 44.0f}}), "Text", "BOOST", 30, Color::white(),
          ui::TextAnchor::MiddleCenter, true);
    panel.SetActive(false);
    auto& chain = indicator.AddComponent<StackIncreaseSpeed>();
    auto& chirp = sounds.AddComponent<engine::AudioSource>();
    chirp.clip = engine::Synth::Collect();
    chirp.playOnAwake = false;
    chain.soundCollect = &chirp;
    return {&display, &indicator};
}

// The results panel: a dimmed screen under a card with one row per result. The card shows
// once both cars are in.
GameObject& BuildResultsPanel(GameObject& parent, PlayerCarStatus& status, bool wide) {
    GameObject& results = Filling(parent, "ResultsPanel");
    // On a wide screen the canvas is lower: the card stands at the right, a little smaller,
    // beside the controls and under the clock's height.
    GameObject& card = Placed(results, "ResultsCard",
                              wide ? Place{{1.0f, 0.5f}, {1.0f, 0.5f}, {-40.0f, -20.0f}, {860.0f, 940.0f}}
                                   : Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 60.0f}, {860.0f, 940.0f}});
    if (wide) card.transform().SetLocalScale(Vector3(0.8f, 0.8f, 1.0f));
    Panel(card, palette::kCard, 48.0f);
    Label(Placed(card, "Title", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {760.0f, 110.0f}}), "Text", "Results", 64, palette::kInk,
          ui::TextAnchor::MiddleCenter, true);
    GameObject& rows = Placed(card, "ResultRows", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -160.0f}, {760.0f, 700.0f}});
    ui::Text* texts[std::size(kResultRows)] = {};
    float y = 0.0f;
    std::size_t n = 0;
    for (const ResultRow& row : kResultRows) {
        GameObject& line = Placed(rows, std::string(row.name) + "Row", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {760.0f, 90.0f}});
        Panel(line, palette::kField, 24.0f);
        texts[n++] = &Label(line, row.name, row.caption, 44, palette::kInk, ui::TextAnchor::MiddleLeft, false, 24.0f);
        y -= 100.0f;
    }
    status.text1st = texts[0];
    status.textTotalTime = texts[1];
    status.textMaxSpeed = texts[2];
    status.textAverageSpeed = texts[3];
    status.textDistance = texts[4];
    status.textStackGet = texts[5];
    status.textDistanceTwoPlayer = texts[6];
    card.SetActive(false);
    results.SetActive(false);
    return card;
}

// The controls along the bottom: play or pause, restart, the four speeds and the way back to
// the menu. Drawn over the results panel, so they stay in reach when the race is over.
GameObject& BuildReplayControls(GameObject& canvas, GameObject& resultsCard, bool wide) {
    GameObject& bar = Placed(canvas, "ReplayControls",
                             wide ? Place{{0.0f, 0.0f}, {0.0f, 0.0f}, {40.0f, 30.0f}, {1030.0f, 330.0f}}
                                  : Place{{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {1030.0f, 330.0f}});
    Panel(bar, palette::kCard, 48.0f);
    auto& control = bar.AddComponent<ReplayControl>();
    control.resultsCard = &resultsCard;

    // The speeds in a row along the top of the bar.
    GameObject& speeds = Placed(bar, "SpeedChoices", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -24.0f}, {970.0f, 100.0f}});
    for (int i = 0; i < 4; ++i) {
        const float x = -363.75f + 242.5f * static_cast<float>(i);
        GameObject& choice = Placed(speeds, std::string("BtnSpeed") + kSpeedCaptions[i], {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0.0f}, {225.0f, 100.0f}});
        auto& face = Panel(choice, palette::kField, 30.0f);
        auto& button = choice.AddComponent<ui::Button>();
        AddClickSound(button);
        Label(choice, "Label", kSpeedCaptions[i], 44, palette::kInk, ui::TextAnchor::MiddleCenter, true);
        engine::Ref<ReplayControl> ref(&control);
        button.onClick.AddListener([ref, i] {
            if (ReplayControl* live = ref.Get()) live->OnSpeed(i);
        });
        control.speedFaces.emplace_back(&face);
    }

    constexpr float kWidth = 310.0f;
    constexpr float kHeight = 130.0f;
    auto column = [](int i) { return -330.0f + 330.0f * static_cast<float>(i); };
    auto& play = RaisedButton(bar, "BtnPlayPause", {{0.5f, 0.0f}, {0.5f, 0.0f}, {column(0), 34.0f}, {kWidth, kHeight}}, palette::kGo,
                              palette::kGoDark, "Play", 48);
    play.onClick.AddListener(Call(&control, &ReplayControl::OnPlayPause));
    control.textPlayPause = play.gameObject().GetComponentInChildren<ui::Text>();
    auto& restart = RaisedButton(bar, "BtnRestart", {{0.5f, 0.0f}, {0.5f, 0.0f}, {column(1), 34.0f}, {kWidth, kHeight}}, palette::kApply,
                                 palette::kApplyDark, "Restart", 44);
    restart.onClick.AddListener(Call(&control, &ReplayControl::OnRestart));
    scene_stage::BackToMenuButton(bar, {{0.5f, 0.0f}, {0.5f, 0.0f}, {column(2), 34.0f}, {kWidth, kHeight}}, 40);
    return bar;
}

// Shown instead of the race when the record cannot be played: why, and the way back.
GameObject& BuildUnplayablePanel(GameObject& canvas, ui::Text*& message) {
    GameObject& panel = Filling(canvas, "UnplayablePanel");
    Panel(panel, palette::kDim);
    GameObject& card = Placed(panel, "UnplayableCard", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 520.0f}});
    Panel(card, palette::kCard, 48.0f);
    message = &Label(Placed(card, "Message", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -40.0f}, {760.0f, 260.0f}}), "UnplayableText", "", 48, palette::kInk,
                     ui::TextAnchor::MiddleCenter, true);
    scene_stage::BackToMenuButton(card, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 50.0f}, {480.0f, 130.0f}}, 44);
    panel.SetActive(false);
    return panel;
}

}  // namespace

void Build(engine::Scene&) {
    race::InstallTemplateHooks();
    scene_stage::BuildStage();
    // The camera hangs from a pivot at the grid's middle, which a drag over the replayed race
    // turns (RotateObjectView on the race view): the track can be watched from every side.
    GameObject& pivot = GameObject::Create("ViewPivot");
    pivot.transform().SetPosition(kSceneGridOrigin);
    if (GameObject* camera = GameObject::FindWithTag("MainCamera")) camera->transform().SetParent(&pivot.transform(), true);
    // The grid's floor, scaled to the recorded grid by the loader; half a cell toward the low
    // corner as in the game, so that each texture tile frames one cell.
    const float halfCell = GridBuild::size * 0.5f;
    // The ground's box takes the cars that fall off and sends them back to their start slots.
    // It stands and measures as in the game scene, so that the replay simulates the very world
    // its race ran in (a box of another size orders Bullet's pairs otherwise).
    {
        GameObject& ground = GameObject::Create("GroundCollider");
        ground.SetTag("outTrack");
        ground.transform().SetPosition(Vector3(kSceneGridOrigin.x - halfCell, kSceneGridOrigin.y - 0.02f, kSceneGridOrigin.z - halfCell));
        auto& box = ground.AddComponent<engine::BoxCollider>();
        box.center = Vector3(0.0f, -0.05f, 0.0f);
        box.size = Vector3(10.0f, 0.1f, 10.0f);
    }
    GameObject& floor = GameObject::Create("ReplayFloor");
    floor.transform().SetPosition(Vector3(-halfCell, 0.021f, -halfCell));
    auto floorMaterial = catalogue::GridMaterial();
    floor.AddComponent<engine::MeshRenderer>(engine::primitives::Plane(1), floorMaterial).castShadows = false;

    GameObject& canvas = scene_stage::ScaledCanvas();
    // The race interface first, so that it has started when the loader starts the race.
    // Panels in order: build controls (none in a replay), race view, results, pause menu.
    GameObject& uiObject = Filling(canvas, "GameUI");
    Filling(uiObject, "BuildControls").SetActive(false);
    GameObject& raceView = Filling(uiObject, "RaceView");
    Filling(raceView, "ReplayViewTouch").AddComponent<RotateObjectView>().objectRotate = &pivot;
    raceView.SetActive(false);
    uiObject.AddComponent<ControlGameUI>();
    auto& status = uiObject.AddComponent<PlayerCarStatus>();
    const bool wide = engine::Screen::width() > engine::Screen::height();
    GameObject& resultsCard = BuildResultsPanel(uiObject, status, wide);
    GameObject& pause = Placed(uiObject, "PauseMenu", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -240.0f}, {420.0f, 90.0f}});
    Panel(pause, palette::kDim, 45.0f);
    Label(pause, "Text", "Paused", 44, Color::white(), ui::TextAnchor::MiddleCenter, true);
    pause.SetActive(false);
    std::vector<GameObject*> playInterface = BuildRaceDisplay(canvas, status, uiObject);
    playInterface.push_back(&BuildReplayControls(canvas, resultsCard, wide));
    ui::Text* message = nullptr;
    GameObject& unplayable = BuildUnplayablePanel(canvas, message);

    // The loader last: the interface, the controls and the stage are there when it starts.
    GameObject& holder = GameObject::Create("ReplayObjects");
    auto& loader = holder.AddComponent<LoadRecord>();
    loader.plane = &floor;
    loader.viewCamera = GameObject::FindWithTag("MainCamera");
    loader.objectid = ReplayCatalogue();
    loader.panelUnplayable = &unplayable;
    loader.textUnplayable = message;
    for (GameObject* part : playInterface) loader.playInterface.emplace_back(part);
    message_popups::Add(canvas);
}

}  // namespace replay_scene
