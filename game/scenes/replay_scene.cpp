#include "game/scenes/replay_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"
#include "engine/ui_draw/control_look.h"
#include "game/scenes/scene_stage.h"
#include "game/ui/scene_widgets.h"
#include "game/ui/message_popups.h"

using engine::GameObject;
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

// The race display at the top: the running clock of the replayed race.
void BuildRaceDisplay(GameObject& canvas) {
    GameObject& display = Placed(canvas, "RaceDisplay", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {460.0f, 190.0f}});
    Panel(display, palette::kCard, 40.0f);
    Label(Placed(display, "ReplayTitle", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -14.0f}, {420.0f, 50.0f}}), "Text", "Race replay", 34,
          palette::kSoft, ui::TextAnchor::MiddleCenter, true);
    Label(Placed(display, "Clock", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 14.0f}, {420.0f, 110.0f}}), "TimeText", "0.0s", 72, palette::kInk,
          ui::TextAnchor::MiddleCenter, true);
}

// The controls along the bottom: play or pause, restart, the double-speed switch and the way
// back to the menu.
void BuildReplayControls(GameObject& canvas) {
    GameObject& bar = Placed(canvas, "ReplayControls", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {1030.0f, 210.0f}});
    Panel(bar, palette::kCard, 48.0f);
    constexpr float kWidth = 225.0f;
    constexpr float kHeight = 130.0f;
    auto column = [](int i) { return -375.0f + 250.0f * static_cast<float>(i); };
    RaisedButton(bar, "BtnPlayPause", {{0.5f, 0.5f}, {0.5f, 0.5f}, {column(0), 5.0f}, {kWidth, kHeight}}, palette::kGo, palette::kGoDark,
                 "Play", 48);
    RaisedButton(bar, "BtnRestart", {{0.5f, 0.5f}, {0.5f, 0.5f}, {column(1), 5.0f}, {kWidth, kHeight}}, palette::kApply,
                 palette::kApplyDark, "Restart", 44);

    // The speed switch is a toggle drawn through its own face: a light field that reads "x2"
    // and turns blue while double speed is on (wired with the replay).
    GameObject& speed = Placed(bar, "ToggleSpeed", {{0.5f, 0.5f}, {0.5f, 0.5f}, {column(2), 5.0f}, {kWidth, kHeight}});
    Panel(speed, palette::kField, kHeight * 0.3f);
    speed.AddComponent<ui::Toggle>();
    speed.AddComponent<engine::ui_draw::ControlLook>().visible = false;
    Label(speed, "Label", "Speed x2", 40, palette::kInk, ui::TextAnchor::MiddleCenter, true);

    scene_stage::BackToMenuButton(bar, {{0.5f, 0.5f}, {0.5f, 0.5f}, {column(3), 5.0f}, {kWidth, kHeight}}, 34);
}

// The results panel, closed until the replayed race ends: a dimmed screen under a card with
// one row per result.
void BuildResultsPanel(GameObject& canvas) {
    GameObject& results = Filling(canvas, "ResultsPanel");
    Panel(results, palette::kDim);
    GameObject& card = Placed(results, "ResultsCard", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 940.0f}});
    Panel(card, palette::kCard, 48.0f);
    Label(Placed(card, "Title", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {760.0f, 110.0f}}), "Text", "Results", 64, palette::kInk,
          ui::TextAnchor::MiddleCenter, true);
    GameObject& rows = Placed(card, "ResultRows", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -160.0f}, {760.0f, 700.0f}});
    float y = 0.0f;
    for (const ResultRow& row : kResultRows) {
        GameObject& line = Placed(rows, std::string(row.name) + "Row", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, y}, {760.0f, 90.0f}});
        Panel(line, palette::kField, 24.0f);
        Label(line, row.name, row.caption, 44, palette::kInk, ui::TextAnchor::MiddleLeft, false, 24.0f);
        y -= 100.0f;
    }
    results.SetActive(false);
}

}  // namespace

void Build(engine::Scene&) {
    // The replayed objects come back under the loader's holder; the ground is its plane.
    scene_stage::BuildStage();
    GameObject::Create("ReplayObjects");

    GameObject& canvas = scene_stage::ScaledCanvas();
    BuildRaceDisplay(canvas);
    BuildReplayControls(canvas);
    BuildResultsPanel(canvas);
    message_popups::Add(canvas);
}

}  // namespace replay_scene
