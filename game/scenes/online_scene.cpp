#include "game/scenes/online_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"
#include "game/scenes/scene_stage.h"
#include "game/ui/scene_widgets.h"
#include "game/ui/message_popups.h"

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace online_scene {

namespace {

// A soft green for the ready markers.
constexpr Color kReadyGreen{0.18f, 0.74f, 0.38f, 1.0f};

// A text entry field in the menus' field look with its placeholder.
ui::InputField& Field(GameObject& parent, const std::string& name, const Place& place, const std::string& hint,
                      ui::ContentType type, int limit) {
    GameObject& object = Placed(parent, name, place);
    Panel(object, palette::kField, 26.0f);
    auto& field = object.AddComponent<ui::InputField>();
    field.contentType = type;
    field.characterLimit = limit;
    field.textComponent = &Label(object, "Text", "", 44, palette::kInk, ui::TextAnchor::MiddleLeft, true, 24.0f);
    field.placeholder = &Label(object, "Placeholder", hint, 44, palette::kSoft, ui::TextAnchor::MiddleLeft, false, 24.0f);
    return field;
}

// The room panel: create a room, or type a code and join one; the room's code, size and the
// connection's state.
void BuildRoomPanel(GameObject& canvas) {
    GameObject& panel = Card(canvas, "RoomPanel", {{0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -30.0f}, {600.0f, 460.0f}});
    Label(Placed(panel, "StatusLine", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {540.0f, 60.0f}}), "StatusText", "", 36,
          palette::kSoft, ui::TextAnchor::MiddleLeft);
    Label(Placed(panel, "RoomCodeLine", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -80.0f}, {540.0f, 70.0f}}), "RoomCodeText", "", 48,
          palette::kInk, ui::TextAnchor::MiddleLeft, true);
    Label(Placed(panel, "SizeLine", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -150.0f}, {540.0f, 50.0f}}), "SizeRoomText", "", 34,
          palette::kSoft, ui::TextAnchor::MiddleLeft);
    Field(panel, "CodeField", {{0.0f, 0.0f}, {0.0f, 0.0f}, {30.0f, 150.0f}, {330.0f, 100.0f}}, "Room code", ui::ContentType::Standard,
          12);
    RaisedButton(panel, "BtnJoin", {{1.0f, 0.0f}, {1.0f, 0.0f}, {-30.0f, 150.0f}, {190.0f, 100.0f}}, palette::kAccent,
                 palette::kAccentDark, "Join", 44);
    RaisedButton(panel, "BtnCreate", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {540.0f, 100.0f}}, palette::kGo, palette::kGoDark,
                 "Create", 44);
}

// The ready switch and the two markers of the players who are ready (none shown yet).
void BuildReadyArea(GameObject& canvas) {
    GameObject& area = Card(canvas, "ReadyArea", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -30.0f}, {390.0f, 190.0f}});
    GameObject& ready = Placed(area, "ToggleReady", {{0.0f, 1.0f}, {0.0f, 1.0f}, {25.0f, -20.0f}, {340.0f, 80.0f}});
    Panel(ready, Color(1.0f, 1.0f, 1.0f, 0.0f));
    ready.AddComponent<ui::Toggle>();
    // The toggle draws its box at its left end; the caption stands right of it.
    Label(Placed(ready, "Caption", {{0.0f, 0.5f}, {0.0f, 0.5f}, {100.0f, 0.0f}, {230.0f, 80.0f}}), "Label", "Ready", 44, palette::kInk,
          ui::TextAnchor::MiddleLeft, true);
    // Empty places under the markers show where they will appear.
    GameObject& places = Placed(area, "ReadyPlaces", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f}, {340.0f, 60.0f}});
    GameObject& markers = Placed(area, "StackReady", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f}, {340.0f, 60.0f}});
    for (int i = 0; i < 2; ++i) {
        const Place spot{{0.5f, 0.5f}, {0.5f, 0.5f}, {i == 0 ? -40.0f : 40.0f, 0.0f}, {56.0f, 56.0f}};
        Panel(Placed(places, "ReadyPlace" + std::to_string(i), spot), palette::kField, 28.0f).raycastTarget = false;
        GameObject& marker = Placed(markers, "ReadyMarker" + std::to_string(i), spot);
        Panel(marker, kReadyGreen, 28.0f).raycastTarget = false;
        marker.SetActive(false);
    }
}

// The turn countdown: a ring that empties as the turn runs out, the seconds left inside it
// (shown only during the player's own turn).
void BuildTurnCountdown(GameObject& canvas) {
    GameObject& area = Card(canvas, "TurnCountdown", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -250.0f}, {390.0f, 190.0f}});
    Label(Placed(area, "Caption", {{0.0f, 0.5f}, {0.0f, 0.5f}, {25.0f, 0.0f}, {180.0f, 80.0f}}), "Text", "Turn", 44, palette::kInk,
          ui::TextAnchor::MiddleLeft, true);
    GameObject& ring = Placed(area, "CountdownRing", {{1.0f, 0.5f}, {1.0f, 0.5f}, {-25.0f, 0.0f}, {150.0f, 150.0f}});
    auto& fill = Panel(ring, palette::kGo, 75.0f);
    fill.fillMethod = ui::FillMethod::Radial360;
    fill.fillAmount = 1.0f;
    fill.raycastTarget = false;
    GameObject& hole = Placed(ring, "RingHole", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f}});
    Panel(hole, palette::kCard, 55.0f).raycastTarget = false;
    Label(hole, "TimeText", "", 40, palette::kInk, ui::TextAnchor::MiddleCenter, true).gameObject().SetActive(false);
}

// The three supply slots; nobody may take a piece before the room gives a turn.
void BuildSupplySlots(GameObject& canvas) {
    GameObject& area = Card(canvas, "SupplySlots", {{1.0f, 0.0f}, {1.0f, 0.0f}, {-30.0f, 30.0f}, {470.0f, 200.0f}});
    for (int i = 0; i < 3; ++i) {
        GameObject& slot =
            Placed(area, "Slot" + std::to_string(i), {{0.5f, 0.5f}, {0.5f, 0.5f}, {-150.0f + 150.0f * i, 0.0f}, {130.0f, 150.0f}});
        Panel(slot, palette::kField, 24.0f);
        slot.AddComponent<ui::Button>().interactable = false;
        Label(slot, "Count", "", 30, palette::kSoft, ui::TextAnchor::LowerRight, true, 10.0f);
    }
}

// The chat: the list of messages (newest at the top), the message field and the send button.
void BuildChat(GameObject& canvas) {
    GameObject& area = Card(canvas, "ChatArea", {{0.0f, 0.0f}, {0.0f, 0.0f}, {30.0f, 30.0f}, {520.0f, 440.0f}});
    GameObject& list = Placed(area, "ChatScroll", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {480.0f, 280.0f}});
    Panel(list, palette::kField, 24.0f);
    Filling(list, "ContentChat", 16.0f);
    Field(area, "ChatField", {{0.0f, 0.0f}, {0.0f, 0.0f}, {20.0f, 20.0f}, {310.0f, 100.0f}}, "Message", ui::ContentType::Standard, 80);
    RaisedButton(area, "BtnSend", {{1.0f, 0.0f}, {1.0f, 0.0f}, {-20.0f, 20.0f}, {150.0f, 100.0f}}, palette::kAccent, palette::kAccentDark,
                 "Send", 40);
}

}  // namespace

void Build(engine::Scene&) {
    scene_stage::BuildStage();
    // The other player's piece in hand: its preview holder, then its footprint holder.
    GameObject& other = GameObject::Create("OtherControl");
    scene_widgets::Child(other, "Preview");
    scene_widgets::Child(other, "Footprints");

    GameObject& canvas = scene_stage::ScaledCanvas();
    BuildRoomPanel(canvas);
    BuildReadyArea(canvas);
    BuildTurnCountdown(canvas);
    BuildSupplySlots(canvas);
    BuildChat(canvas);
    scene_stage::BackToMenuButton(canvas, {{1.0f, 0.0f}, {1.0f, 0.0f}, {-30.0f, 270.0f}, {470.0f, 110.0f}});
    message_popups::Add(canvas);
}

}  // namespace online_scene
