#include "game/scenes/online_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_area.h"
#include "engine/ui/toggle.h"
#include "engine/render/texture2d.h"
#include "game/assets/catalogue.h"
#include "game/assets/piece_shapes.h"
#include "game/build/grid_build.h"
#include "game/online/network_transform.h"
#include "game/online/online_control.h"
#include "game/online/other_control.h"
#include "game/online/panel_chat.h"
#include "game/race/control_game_ui.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_stage.h"
#include "game/ui/scene_widgets.h"
#include "game/ui/message_popups.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using Project::Game::OnlineControl;
using Project::Game::OtherControl;
using Project::Game::PanelChat;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace online_scene {

namespace {

// A soft green for the ready markers.
constexpr Color kReadyGreen{0.18f, 0.74f, 0.38f, 1.0f};

// A white ring with soft edges on a clear ground: the countdown's fill sweeps over it, so
// what runs out is a ring and not the square around it.
std::shared_ptr<engine::Texture2D> RingPicture() {
    static const std::shared_ptr<engine::Texture2D> picture = [] {
        constexpr int kSize = 128;
        auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
        const float outer = kSize * 0.5f - 1.0f;
        const float inner = outer * 0.62f;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - kSize * 0.5f;
                const float dy = static_cast<float>(y) + 0.5f - kSize * 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float alpha = std::clamp(std::min(outer - r, r - inner), 0.0f, 1.0f);
                texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, alpha));
            }
        }
        texture->Apply();
        return texture;
    }();
    return picture;
}

// The other player's view, laid out like the placement controller: the preview holder, then
// the footprint holder with one group of markers per footprint kind.
void BuildOtherView() {
    GameObject& other = GameObject::Create("OtherControl");
    Child(other, "Preview");
    GameObject& footprints = Child(other, "Footprints");
    for (int kind = 0; kind < 5; ++kind) {
        GameObject& group = Child(footprints, "CellCheck" + std::to_string(kind));
        int marker = 0;
        for (const Vector3& offset : FootprintOffsets(static_cast<SlotType>(kind))) {
            GameObject& m = Child(group, "Marker" + std::to_string(marker++));
            m.transform().SetLocalPosition(Vector3(offset.x * GridBuild::size, offset.y * GridBuild::high, offset.z * GridBuild::size));
        }
    }
    auto& view = other.AddComponent<OtherControl>();
    view.matCanBuild = {catalogue::CanBuildMaterial()};
    view.matCantBuild = {catalogue::CantBuildMaterial()};
}

// The ready switch and the markers of the players who are ready.
void BuildReadyArea(GameObject& parent, OnlineControl& control) {
    GameObject& area = Card(parent, "ReadyArea", {{0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -30.0f}, {390.0f, 190.0f}});
    GameObject& ready = Placed(area, "ToggleReady", {{0.0f, 1.0f}, {0.0f, 1.0f}, {25.0f, -20.0f}, {340.0f, 80.0f}});
    Panel(ready, Color(1.0f, 1.0f, 1.0f, 0.0f));
    auto& toggle = ready.AddComponent<ui::Toggle>();
    toggle.onValueChanged.AddListener([ref = engine::Ref<OnlineControl>(&control)](bool) {
        if (OnlineControl* live = ref.Get()) live->OnReady();
    });
    control.toggleReady = &toggle;
    // The toggle draws its box at its left end; the caption stands right of it.
    Label(Placed(ready, "Caption", {{0.0f, 0.5f}, {0.0f, 0.5f}, {100.0f, 0.0f}, {230.0f, 80.0f}}), "Label", "Ready", 44, palette::kInk,
          ui::TextAnchor::MiddleLeft, true);
    GameObject& places = Placed(area, "ReadyPlaces", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f}, {340.0f, 60.0f}});
    GameObject& markers = Placed(area, "StackReady", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f}, {340.0f, 60.0f}});
    for (int i = 0; i < 2; ++i) {
        const Place spot{{0.5f, 0.5f}, {0.5f, 0.5f}, {i == 0 ? -40.0f : 40.0f, 0.0f}, {56.0f, 56.0f}};
        Panel(Placed(places, "ReadyPlace" + std::to_string(i), spot), palette::kField, 28.0f).raycastTarget = false;
        GameObject& marker = Placed(markers, "ReadyMarker" + std::to_string(i), spot);
        Panel(marker, kReadyGreen, 28.0f).raycastTarget = false;
        marker.SetActive(false);
    }
    control.stackReady = &markers;
}

// The turn countdown: a ring that empties as the turn runs out, the seconds left inside it.
void BuildTurnCountdown(GameObject& parent, OnlineControl& control) {
    GameObject& area = Card(parent, "TurnCountdown", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -30.0f}, {390.0f, 190.0f}});
    Label(Placed(area, "Caption", {{0.0f, 0.5f}, {0.0f, 0.5f}, {25.0f, 0.0f}, {180.0f, 80.0f}}), "Text", "Turn", 44, palette::kInk,
          ui::TextAnchor::MiddleLeft, true);
    GameObject& ring = Placed(area, "CountdownRing", {{1.0f, 0.5f}, {1.0f, 0.5f}, {-25.0f, 0.0f}, {150.0f, 150.0f}});
    auto& fill = Panel(ring, palette::kGo);
    fill.sprite = RingPicture();
    fill.fillMethod = ui::FillMethod::Radial360;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    control.ring = &fill;
    GameObject& hole = Placed(ring, "RingHole", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 110.0f}});
    Panel(hole, palette::kCard, 55.0f).raycastTarget = false;
    auto& seconds = Label(hole, "TimeText", "", 40, palette::kInk, ui::TextAnchor::MiddleCenter, true);
    seconds.gameObject().SetActive(false);
    control.timeText = &seconds;
}

// Whose turn it is while it is not the player's, and the connection's state.
void BuildWaitingLine(GameObject& parent, OnlineControl& control) {
    GameObject& line = Card(parent, "WaitingLine", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -250.0f}, {700.0f, 90.0f}}, 30.0f);
    control.waitingText = &Label(line, "WaitingText", "", 40, palette::kInk, ui::TextAnchor::MiddleCenter, true);
}

// The chat: the messages (newest at the top), the message field and the send button.
void BuildChat(GameObject& parent) {
    // Room for six short messages that still leaves the cars on the board in view on a phone;
    // older ones scroll into view.
    GameObject& area = Card(parent, "ChatArea", {{0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -360.0f}, {640.0f, 396.0f}});
    GameObject& list = Placed(area, "ChatScroll", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -16.0f}, {600.0f, 240.0f}});
    Panel(list, palette::kField, 24.0f);
    GameObject& content = Filling(list, "ContentChat", 12.0f);
    auto& scroll = list.AddComponent<ui::ScrollArea>();
    scroll.content = content.GetComponent<ui::RectTransform>();
    auto& field = Field(area, "ChatField", {{0.0f, 0.0f}, {0.0f, 0.0f}, {20.0f, 20.0f}, {400.0f, 100.0f}}, "Message", 200);
    auto& send = RaisedButton(area, "BtnSend", {{1.0f, 0.0f}, {1.0f, 0.0f}, {-20.0f, 20.0f}, {180.0f, 100.0f}}, palette::kAccent,
                              palette::kAccentDark, "Send", 40);
    auto& chat = area.AddComponent<PanelChat>();
    chat.inputChat = &field;
    chat.contentChat = &content;
    chat.scroll = &scroll;
    chat.colorchat = Color(0.16f, 0.20f, 0.28f, 1.0f);
    chat.entryHeight = 30.0f;
    chat.spacerHeight = 4.0f;
    chat.fontSize = 24;
    chat.senderShare = 0.26f;
    send.onClick.AddListener(Call(&chat, &PanelChat::OnSendText));
    // Return sends the line and the field stays ready for the next one.
    field.submitKeepsFocus = true;
    field.onSubmit.AddListener([ref = engine::Ref<PanelChat>(&chat)](const std::string&) {
        if (PanelChat* live = ref.Get()) live->OnSendText();
    });
}

}  // namespace

void Build(engine::Scene&) {
    const game_scene::Screen screen = game_scene::BuildScreen(true);
    screen.controller->AddComponent<Project::Game::NetworkTransform>();
    // The placing sound: the controller plays it while a piece is in hand.
    auto& placing = screen.controller->AddComponent<engine::AudioSource>();
    placing.clip = engine::Synth::Placing();
    placing.loop = true;
    placing.playOnAwake = false;
    placing.volume = 0.6f;
    BuildOtherView();

    GameObject& room = Filling(*screen.buildControls, "RoomControls");
    auto& control = room.AddComponent<OnlineControl>();
    BuildReadyArea(room, control);
    BuildTurnCountdown(room, control);
    BuildWaitingLine(room, control);
    BuildChat(room);
    auto& leave = scene_stage::BackToMenuButton(room, {{1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -360.0f}, {340.0f, 100.0f}}, 40);
    leave.onClick.AddListener(Call(&control, &OnlineControl::OnLeftRoom));
    // The results panel's way to the menu leaves the room too.
    if (GameObject* results = screen.race->Panel(2)) {
        engine::Transform* card = results->transform().Find("Card");
        engine::Transform* menu = card ? card->Find("BtnResultsMenu") : nullptr;
        if (auto* button = menu ? menu->gameObject().GetComponent<ui::Button>() : nullptr) {
            button->onClick.AddListener(Call(&control, &OnlineControl::OnLeftRoom));
        }
    }
    message_popups::Add(*screen.canvas);
}

}  // namespace online_scene
