#include "game/scenes/room_panel_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/online/panel_room.h"
#include "game/online/wait_network_text.h"
#include "game/shell/game_utils.h"
#include "game/shell/load_other_scene.h"
#include "game/ui/scene_widgets.h"

using engine::GameObject;
using Project::Game::PanelRoom;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace room_panel_scene {

namespace {

constexpr float kCardWidth = 820.0f;

// A page: a card in the middle of the screen with its title.
GameObject& Page(GameObject& panel, const std::string& name, const std::string& title, float height) {
    GameObject& page = Placed(panel, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kCardWidth, height}});
    GameObject& card = Card(page, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {kCardWidth, height}}, 44.0f);
    Label(Placed(card, "Title", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {kCardWidth - 80.0f, 70.0f}}), "Text", title, 50, palette::kInk,
          ui::TextAnchor::MiddleLeft, true);
    return card;
}

ui::Button& CancelButton(GameObject& card, PanelRoom& room) {
    auto& cancel = RaisedButton(card, "BtnCancel", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {kCardWidth - 80.0f, 100.0f}}, palette::kCancel,
                                palette::kCancelDark, "Cancel", 44, palette::kInk);
    cancel.onClick.AddListener(Call(&room, &PanelRoom::OnButtonCancel));
    return cancel;
}

}  // namespace

LoadOtherScene& Build(GameObject& canvas, GameObject& roomArea) {
    GameObject& panelObject = Filling(canvas, "RoomPanel");
    auto& background = Panel(panelObject, palette::kDim);
    background.SetEnabled(false);
    auto& room = panelObject.AddComponent<PanelRoom>();
    room.background = &background;
    auto& loader = panelObject.AddComponent<LoadOtherScene>();
    loader.sceneIndex = GameUtils::GameOnlineIndex;
    room.loader = &loader;

    // First page: create a room or join one.
    {
        GameObject& card = Page(panelObject, "ChoicePage", "Online room", 520.0f);
        Label(Placed(card, "Hint", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -100.0f}, {kCardWidth - 80.0f, 60.0f}}), "Text",
              "Build one track with a friend, then race", 34, palette::kSoft, ui::TextAnchor::MiddleLeft);
        auto& create = RaisedButton(card, "BtnCreate", {{0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -190.0f}, {350.0f, 130.0f}}, palette::kGo,
                                    palette::kGoDark, "Create", 48);
        create.onClick.AddListener(Call(&room, &PanelRoom::OnButtonCreate));
        auto& join = RaisedButton(card, "BtnJoin", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -190.0f}, {350.0f, 130.0f}}, palette::kAccent,
                                  palette::kAccentDark, "Join", 48);
        join.onClick.AddListener(Call(&room, &PanelRoom::OnButtonJoin));
        CancelButton(card, room);
        room.pages.emplace_back(&card.transform().parent()->gameObject());
    }
    // Second page: the created room's code to read out, and its size.
    {
        GameObject& card = Page(panelObject, "CodePage", "Your room", 520.0f);
        room.roomcode = &Label(Placed(card, "RoomCode", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -110.0f}, {kCardWidth - 80.0f, 100.0f}}), "Text",
                               "", 64, palette::kInk, ui::TextAnchor::MiddleLeft, true);
        room.sizeRoom = &Label(Placed(card, "SizeRoom", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -210.0f}, {kCardWidth - 80.0f, 60.0f}}), "Text",
                               "", 38, palette::kSoft, ui::TextAnchor::MiddleLeft);
        Label(Placed(card, "Waiting", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -280.0f}, {kCardWidth - 80.0f, 60.0f}}), "Text",
              "Waiting for the other player", 36, palette::kSoft, ui::TextAnchor::MiddleLeft);
        Label(Placed(card, "WaitingDots", {{0.0f, 1.0f}, {0.0f, 1.0f}, {548.0f, -280.0f}, {80.0f, 60.0f}}), "Text", "", 36, palette::kSoft,
              ui::TextAnchor::MiddleLeft)
            .gameObject()
            .AddComponent<WaitNetworkText>();
        CancelButton(card, room);
        room.pages.emplace_back(&card.transform().parent()->gameObject());
    }
    // Third page: type the code read out by the other player.
    {
        GameObject& card = Page(panelObject, "JoinPage", "Join a room", 520.0f);
        room.inputcode = &Field(card, "CodeField", {{0.0f, 1.0f}, {0.0f, 1.0f}, {40.0f, -130.0f}, {460.0f, 120.0f}}, "Room code", 12);
        auto& join = RaisedButton(card, "BtnJoinRoom", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-40.0f, -130.0f}, {240.0f, 120.0f}}, palette::kAccent,
                                  palette::kAccentDark, "Join", 48);
        join.onClick.AddListener(Call(&room, &PanelRoom::OnButtonJoinRoom));
        CancelButton(card, room);
        room.pages.emplace_back(&card.transform().parent()->gameObject());
    }
    // The connection's state while no page can show yet, with the server address to try.
    {
        GameObject& card = Page(panelObject, "ConnectPage", "Game server", 600.0f);
        // The status may name a long address: two lines of it fit above the field.
        room.statusText = &Label(Placed(card, "Status", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -95.0f}, {kCardWidth - 80.0f, 80.0f}}), "Text",
                                 "", 30, palette::kSoft, ui::TextAnchor::MiddleLeft, true);
        room.inputServer =
            &Field(card, "ServerField", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -195.0f}, {kCardWidth - 80.0f, 100.0f}}, "ws://host:port/socket.io/", 200);
        // Small enough that a usual address shows whole; a longer one scrolls in the field.
        room.inputServer->textComponent->fontSize = 32;
        room.inputServer->placeholder->fontSize = 32;
        auto& retry = RaisedButton(card, "BtnRetry", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 150.0f}, {kCardWidth - 80.0f, 100.0f}}, palette::kAccent,
                                   palette::kAccentDark, "Connect", 44);
        retry.onClick.AddListener([ref = engine::Ref<PanelRoom>(&room)] {
            if (PanelRoom* live = ref.Get()) {
                live->OnButtonCancel();
                live->OnButtonOpen();
            }
        });
        CancelButton(card, room);
        GameObject& page = card.transform().parent()->gameObject();
        page.SetActive(false);
        room.btnCancel = &page;
    }

    auto& open = RaisedButton(Filling(roomArea, "Open"), "BtnOpenRoom", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {490.0f, 130.0f}},
                              palette::kAccent, palette::kAccentDark, "Online room", 48);
    open.onClick.AddListener(Call(&room, &PanelRoom::OnButtonOpen));
    room.btnOpen = &open;
    return loader;
}

}  // namespace room_panel_scene
