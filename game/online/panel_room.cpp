/*
 * Takes the player from the menu into a room. OnButtonOpen creates the room client, Update polls
 * it and shows how the connection stands, and OnRegistered opens page 0, from which a room is
 * created or joined. The button handlers only send the request; the answer comes through
 * OnSetCodeRoom, which shows page 1, OnJoinedRoom, which loads the next scene, or OnJoinRefused,
 * which opens a popup. NetworkClient::instance is the shared state: while a client exists no
 * second one is opened, and OnButtonCancel leaves it.
 */
#include "game/online/panel_room.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/online/network_client.h"
#include "game/online/room_popup.h"
#include "game/online/wire_records.h"
#include "game/shell/game_manager.h"
#include "game/shell/load_other_scene.h"

using engine::GameObject;
using Project::Networking::NetworkClient;

namespace Project::Game {

// A reason not listed here, an empty one included, reads as an unknown room, so a new reason from
// the server needs its own line to get its own text.
std::string PanelRoom::RefusalText(const std::string& reason) {
    if (reason == "full") return kRoomFull;
    if (reason == "slowDown") return kSlowDown;
    if (reason == "closed") return kRoomClosed;
    return kUnknownRoom;
}

// Sorts errors by pieces of their wording, so these pieces must stay in step with the messages the
// connection code produces. An error that matches none of them is shown as a server that cannot be
// reached.
std::string PanelRoom::TroubleText(const std::string& address, const std::string& error) {
    // An address that cannot be read, or a machine that answers there but not as a game server.
    const bool notAServer = error.find("not usable") != std::string::npos || error.find("upgrade declined") != std::string::npos ||
                            error.find("WebSocket handshake") != std::string::npos;
    if (notAServer) return std::string(kNotAServer) + ": " + address;
    return kCannotReach + address;
}

void PanelRoom::Awake() {
    instance = this;
    engine::Provider<RoomLobbyView>::Set(*this, *this);
}

void PanelRoom::Start() {
    HideAll();
    if (inputServer) inputServer->SetTextWithoutNotify(NetworkClient::StoredServerAddress());
    NetworkClient* client = NetworkClient::instance.Get();
    if (!client) return;
    // The menu came back with a room client alive (its start reloads the menu).
    if (btnOpen) btnOpen->interactable = false;
    // Update handles only the status line and the cancel button, so the first page of a client
    // that is already registered has to be opened here, after HideAll.
    if (client->Registered()) OnRegistered();
}

// Runs every frame, so while a client exists it overwrites a status set elsewhere. Without a
// client it hides the cancel button and leaves the rest alone.
void PanelRoom::Update() {
    NetworkClient* client = NetworkClient::instance.Get();
    const bool waiting = client && !client->Registered();
    if (btnCancel) btnCancel->SetActive(waiting);
    if (!client) return;
    if (waiting) {
        if (engine::ui::Image* image = background.Get()) image->SetEnabled(true);
        // Tested first, so a connection counted as unreachable shows its cause even if it is still
        // being retried.
        if (client->Unreachable()) SetStatus(TroubleText(client->serverAddress, client->connectError()));
        else if (client->connection() == NetworkClient::Connection::Reconnecting) SetStatus("Reconnecting...");
        else SetStatus("Connecting...");
    } else {
        SetStatus("");
    }
}

// An empty text also hides the label's object, and the next text brings it back.
void PanelRoom::SetStatus(const std::string& text) {
    if (engine::ui::Text* status = statusText.Get()) {
        status->text = text;
        status->gameObject().SetActive(!text.empty());
    }
}

void PanelRoom::HideAll() {
    for (auto& page : pages) {
        if (GameObject* object = page.Get()) object->SetActive(false);
    }
}

// Shows one page and hides the others. An index outside the list hides them all, and empty slots
// are skipped.
void PanelRoom::ActivePanel(int index) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (GameObject* object = pages[i].Get()) object->SetActive(static_cast<int>(i) == index);
    }
}

void PanelRoom::OnButtonOpen() {
    // One client at a time: a second press does nothing until the first client is gone.
    if (NetworkClient::instance.Get()) return;
    std::string address = NetworkClient::StoredServerAddress();
    if (engine::ui::InputField* field = inputServer.Get(); field && !field->text().empty()) {
        // Spaces around a pasted address are no part of it.
        address = field->text();
        // Turns "  host " into "host"; spaces inside stay. If the field holds only spaces, this
        // line empties the text, and in the next one npos + 1 wraps to 0, which is a valid
        // position in an empty string.
        address.erase(0, address.find_first_not_of(' '));
        address.erase(address.find_last_not_of(' ') + 1);
        // Only an address from the field is stored; one that came from the settings is already
        // there.
        if (storeAddress) engine::SettingsStore::Default().SetString(NetworkClient::kServerAddressKey, address);
    }
    engine::Log::Info("connect");
    // Stays off until OnButtonCancel switches it on again.
    if (btnOpen) btnOpen->interactable = false;
    if (engine::ui::Image* image = background.Get()) image->SetEnabled(true);
    NetworkClient::Create(address);
}

// Sends the size and car colour chosen in the menu. The page does not change here: page 1 opens
// when the room's code arrives in OnSetCodeRoom.
void PanelRoom::OnButtonCreate() {
    NetworkClient* client = NetworkClient::instance.Get();
    if (!client) return;
    Networking::RoomGame room;
    if (GameManager* app = GameManager::Instance.Get()) {
        room.sizexz = app->CurrentXZ();
        room.sizey = app->CurrentY();
        room.carcolor = Networking::ColorText(app->CurrentColor());
    } else {
        // Without a game manager the room is 4x1 and the car red, so the page also works on its
        // own.
        room.sizexz = 4;
        room.sizey = 1;
        room.carcolor = Networking::ColorText(engine::Color::red());
    }
    client->Emit("createGame", room.ToJson());
}

void PanelRoom::OnButtonJoin() { ActivePanel(2); }

void PanelRoom::OnButtonJoinRoom() {
    NetworkClient* client = NetworkClient::instance.Get();
    engine::ui::InputField* field = inputcode.Get();
    if (!client || !field || field->text().empty()) return;
    Networking::RoomGame room;
    // Only the code and the car's colour are filled in; the size fields keep the record's
    // defaults.
    room.roomcode = field->text();
    GameManager* app = GameManager::Instance.Get();
    room.carcolor = Networking::ColorText(app ? app->CurrentColor() : engine::Color::red());
    client->Emit("joinGame", room.ToJson());
}

// Puts the page back as it was before OnButtonOpen, and works without a client too. Hiding the
// pages alone would not do: while an unregistered client exists, Update switches the background
// and the cancel button on again in the next frame.
void PanelRoom::OnButtonCancel() {
    if (NetworkClient* client = NetworkClient::instance.Get()) client->Leave();
    if (engine::ui::Image* image = background.Get()) image->SetEnabled(false);
    if (engine::ui::InputField* field = inputcode.Get()) field->SetTextWithoutNotify("");
    HideAll();
    SetStatus("");
    if (btnCancel) btnCancel->SetActive(false);
    if (btnOpen) btnOpen->interactable = true;
}

void PanelRoom::OnSetCodeRoom(const std::string& value, int sizexz, int sizey) {
    // Sizes 4 and 1 read "size 4x1".
    if (engine::ui::Text* size = sizeRoom.Get()) size->text = "size " + std::to_string(sizexz) + "x" + std::to_string(sizey);
    // The size tag covers only the caption, so the code itself keeps the label's own font size.
    // The label must read tags for this.
    if (engine::ui::Text* code = roomcode.Get()) code->text = "<size=35>Room Code:</size> " + value;
    ActivePanel(1);
}

void PanelRoom::OnRegistered() {
    if (engine::ui::Image* image = background.Get()) image->SetEnabled(true);
    if (btnCancel) btnCancel->SetActive(false);
    SetStatus("");
    ActivePanel(0);
}

// The open page is left as it is, so the player can correct the code and try again.
void PanelRoom::OnJoinRefused(const std::string& reason) { ShowRoomMessage(RefusalText(reason)); }

void PanelRoom::OnJoinedRoom() {
    if (LoadOtherScene* load = loader.Get()) load->OnLoadOtherScene();
}

void PanelRoom::OnConnectionTrouble(const std::string& text) {
    HideAll();
    // An empty text means there is nothing to tell: the pages are hidden without a popup.
    if (text.empty()) return;
    const NetworkClient* client = NetworkClient::instance.Get();
    // A first connection that failed: say what is wrong with the address.
    if (text == kUnreachable && client) {
        // Replaces the general text with one that names the address and tells a wrong kind of
        // server from one that does not answer. Without a client there is no address to name, and
        // the text is shown as given.
        ShowRoomMessage(TroubleText(client->serverAddress, client->connectError()));
        return;
    }
    ShowRoomMessage(text);
}

}  // namespace Project::Game
