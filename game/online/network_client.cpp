/*
 * Receives the server's room events over a socket and turns them into changes in the lobby, the
 * game view, the race and the build grid. Update pumps the socket; a received event then goes to
 * Handle, which reads its payload and calls the view or helper it concerns. Work that has to wait
 * until the handlers are done, such as starting the race or replacing the socket, is left as a
 * flag that Update acts on. The room's state is reset by "joinGame", so that event has to come
 * before the room's spawns, and "startGame" then places the cars and switches on what waited for
 * them. Outgoing events pass through Emit, which drops them while there is no connection or a
 * rejoin is under way.
 */
#include "game/online/network_client.h"

#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/math/quaternion.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/room_events.h"
#include "game/online/network_identity.h"
#include "game/online/other_control.h"
#include "game/online/room_views.h"
#include "game/online/server_objects.h"
#include "game/online/wire_records.h"
#include "game/race/control_game_ui.h"
#include "game/race/start_point.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "net/socketio/socketio_client.h"

using engine::GameObject;
using engine::Log;
using engine::Quaternion;
using engine::Vector3;
using Project::Game::OtherControl;
using Project::Scriptable::ServerObjectData;
namespace wire = Project::Networking::wire;
namespace payloads = Project::Networking::room_payloads;

namespace Project::Networking {

namespace {

// The build code's line to the room while a room client lives.
class RoomLine : public RoomEvents {
public:
    void Emit(const std::string& event) override {
        // The client is looked up at each call instead of being stored, so a caller that holds
        // this line after the client has gone sends nothing and touches no dead object.
        if (NetworkClient* client = NetworkClient::instance.Get()) client->Emit(event);
    }
    void Emit(const std::string& event, const nlohmann::ordered_json& payload) override {
        if (NetworkClient* client = NetworkClient::instance.Get()) client->Emit(event, payload);
    }
    // Read from the static field, so the last id is still given when no client lives.
    std::string ClientId() const override { return NetworkClient::ClientID; }
    int GridWidth() const override {
        NetworkClient* client = NetworkClient::instance.Get();
        // Without a client the grid is 0 wide and 0 levels high, so callers must cope with zero.
        return client ? static_cast<int>(client->sizeGrid.x) : 0;
    }
    int GridLevels() const override {
        NetworkClient* client = NetworkClient::instance.Get();
        return client ? static_cast<int>(client->sizeGrid.y) : 0;
    }
    bool ActiveCd() const override {
        RoomGameView* control = RoomGameView::Current();
        return control && control->activeCd();
    }
    void OnCancelCd() override {
        if (RoomGameView* control = RoomGameView::Current()) control->OnCancelCd();
    }
};

// The payload object of an event ([] or [{...}]); null when there is none.
const nlohmann::ordered_json& PayloadOf(const nlohmann::ordered_json& args) {
    // Static, because the function returns a reference: a local null value would be gone before
    // the caller could read it.
    static const nlohmann::ordered_json none;
    // For example, [{"id":"a"}] gives {"id":"a"}, while [] and an object outside an array give
    // null. Arguments after the first are ignored.
    if (args.is_array() && !args.empty()) return args[0];
    return none;
}

Quaternion Yaw(float degrees) { return Quaternion::Euler(0.0f, degrees, 0.0f); }

// Callers take null as a name the catalogue does not hold and drop the event. A catalogue set in
// spawnables replaces the game's own for the whole lookup; the two are not merged.
const ServerObjectData* Lookup(const NetworkClient& client, const std::string& name) {
    const Scriptable::ServerObjects* catalogue = client.spawnables ? client.spawnables : &Scriptable::ServerObjects::Game();
    return catalogue->GetObjectByName(name);
}

// Splits the two spawn events: "spawnObject" accepts gates alone and "serverSpawn" refuses them.
bool IsGate(const std::string& name) { return name == catalogue::StartGatePrefab().name || name == catalogue::FinishGatePrefab().name; }

// The largest grid the start menu makes, from the app state (the app state's own defaults,
// 20 x 3, without one).
int MaxWidth() {
    GameManager* app = GameManager::Instance.Get();
    // This and MaxLevels are the upper limits OnJoinGame hands to ReadGridSize when the server
    // announces a room.
    return app ? app->MaxSizeXZ() : 20;
}
int MaxLevels() {
    GameManager* app = GameManager::Instance.Get();
    return app ? app->MaxSizeY() : 3;
}

}  // namespace

std::string NetworkClient::StoredServerAddress() {
    const std::string stored = engine::SettingsStore::Default().GetString(kServerAddressKey);
    // An empty stored text counts as no setting, so clearing the setting brings the default back.
    return stored.empty() ? kDefaultServerAddress : stored;
}

NetworkClient& NetworkClient::Create(const std::string& address) {
    GameObject& object = GameObject::Create("NetworkClient");
    auto& client = object.AddComponent<NetworkClient>();
    // Connect takes its URL from this field, and with autoConnect it runs from Start, so the
    // address must be set before Start.
    client.serverAddress = address;
    return client;
}

// Constructor and destructor are defined here because the header only forward-declares
// SocketIoClient, and destroying the unique_ptr member needs the complete type.
NetworkClient::NetworkClient() = default;
NetworkClient::~NetworkClient() = default;

void NetworkClient::Awake() {
    instance = this;
    // A prefab chosen before Awake is kept; the catalogue's is the fallback.
    if (!stackObject) stackObject = &catalogue::StackPrefab();
    serverObjects.clear();
    // Installed after instance is set, since the line reaches this client through instance.
    RoomEvents::Install(std::make_shared<RoomLine>());
}

void NetworkClient::Start() {
    if (autoConnect) Connect();
    instance = this;
    serverObjects.clear();
    // Must come before the menu is loaded, or the scene change would take this object and its
    // connection with it.
    engine::DontDestroyOnLoad(gameObject());
    if (loadMenuOnStart) engine::SceneManager::LoadScene(GameUtils::MenuIndex);
}

// Builds a new socket for the first connection and for each replacement. The handlers are
// registered before the socket connects, so that no early event, "register" among them, finds
// nobody listening.
void NetworkClient::Connect() {
    net::SocketIoClient::Options options;
    options.url = serverAddress;
    // One failed attempt should be told soon; the client keeps trying after it.
    options.connectTimeoutMs = 5000;
    options.log = [](const std::string& line) { Log::Line("room connection: ", line); };
    socket_ = std::make_unique<net::SocketIoClient>(std::move(options));
    // Once a connection has been up, later attempts show as reconnecting, not as a first connect.
    connection_ = everConnected_ ? Connection::Reconnecting : Connection::Connecting;
    // The registration belongs to one connection; the new one counts as registered when its own
    // "register" arrives.
    registered_ = false;
    RegisterHandlers();
    socket_->Connect();
}

void NetworkClient::RegisterHandlers() {
    // The handlers below capture this as a plain pointer. That holds because the client owns the
    // socket and OnDestroy closes and frees it.
    net::SocketIoClient& socket = *socket_;
    socket.OnConnect([this] {
        connection_ = Connection::Connected;
        everConnected_ = true;
        unreachable_ = false;
        Log::Info("Connect made the server");
        // A rejoin shows it is reconnecting until the seat is back.
        if (rejoining_) SendRejoin();
        else if (RoomGameView* control = RoomGameView::Current()) control->OnConnectionState(false);
    });
    socket.OnDisconnect([this](const std::string& reason) { OnConnectionLost(reason); });
    socket.OnConnectError([this](const std::string& message) {
        Log::Line("room connection failed: ", message);
        // After a first success, failed attempts are part of reconnecting and leave the
        // unreachable state and its message alone.
        if (everConnected_) return;
        connectError_ = message;
        // The panel is told once per run of failures: after three failed attempts it has had one
        // call, while connectError_ holds the third message.
        const bool first = !unreachable_;
        unreachable_ = true;
        if (first) {
            if (RoomLobbyView* panel = RoomLobbyView::Current()) panel->OnConnectionTrouble(RoomLobbyView::kUnreachable);
        }
    });
    static const char* const kEvents[] = {"register",      "sendRoomCode",        "joinGame",       "joinRefused",
                                          "startGame",     "updatePosition",      "otherActiveControl",
                                          "otherDisableControl", "isActiveControl", "viewItem",  "randomItem",
                                          "spawnObject",   "messageSystem",       "spawnPlayer",    "disconnected",
                                          "serverSpawn",   "stackReady",          "startRace",      "serverUnSpawn",
                                          "messageSync",   "stackBonus",          "roomLost",       "rejoined",
                                          "playerAway",    "playerBack",          "roomClosed"};
    // An event needs a name in this list as well as a branch in Handle or HandleRejoin; without
    // the name here it gets no handler. The name is copied into each handler.
    for (const char* event : kEvents) {
        socket.On(event, [this, name = std::string(event)](const nlohmann::ordered_json& args) { Handle(name, PayloadOf(args)); });
    }
}

void NetworkClient::OnConnectionLost(const std::string& reason) {
    // This is the reason Socket.IO gives when the client itself closed the connection, as Leave
    // and RefuseRoom do. Those closes are not losses and must not start a rejoin.
    if (reason == "io client disconnect") return;
    Log::Line("room connection lost: ", reason);
    // Read before the flags are cleared below, because the lobby's message depends on it.
    const bool hadRoom = roomOnConnection_ || inRoom_;
    connection_ = Connection::Reconnecting;
    registered_ = false;
    roomOnConnection_ = false;
    // A fresh connection starts with nothing from this one.
    replaceSocket_ = true;
    // When a rejoin starts, inRoom_ stays set here and the room is not reported as lost.
    if (StartRejoin()) return;
    if (RoomGameView* control = RoomGameView::Current()) {
        control->OnConnectionState(true);
        // Tested before inRoom_ is cleared at the end of this function; clearing it earlier would
        // keep the game view from hearing that the room ended.
        if (inRoom_) control->OnRoomEnded(RoomGameView::kRoomLost);
    }
    if (RoomLobbyView* panel = RoomLobbyView::Current()) panel->OnConnectionTrouble(hadRoom ? RoomLobbyView::kRoomLost : "");
    inRoom_ = false;
}

void NetworkClient::Update() {
    // Stands before Poll, so a "startRace" read in this frame's poll is acted on in the next
    // frame.
    if (startRacePending_) {
        startRacePending_ = false;
        // Once: a rejoin during the race brings "startRace" again.
        if (ControlGameUI* race = ControlGameUI::Instance.Get(); race && !race->isStart) race->ButtonStartRace();
        // A room end that came in the same poll (a rejoin's kept leave of the other player)
        // is told to the race.
        if (!endAfterStart_.empty()) EndRoom(std::exchange(endAfterStart_, std::string()));
    }
    // Runs the handlers, which may set any of the flags tested below.
    if (socket_) socket_->Poll();
    // Tested after Poll, so an answer that arrived in this frame is handled before the time limit
    // is applied. The steady clock does not move with changes to the system time. At exactly 40
    // seconds the client still waits; just past that it gives up.
    if (rejoining_ && std::chrono::steady_clock::now() - droppedAt_ > std::chrono::duration<double>(kRejoinGiveUpSeconds)) GiveUpRejoin();
    if (RoomGameView* control = RoomGameView::Current()) control->TellHeldEnd();
    // A room that ended while its game scene was still loading is told once the scene is up.
    if (!roomEnd.empty() && !roomEndTold_ && inRoom_) {
        // Tried again each frame until a game view exists, then marked as told so the player hears
        // it once. A room refused by RefuseRoom is not in question here, since inRoom_ is false by
        // then.
        if (RoomGameView* control = RoomGameView::Current()) {
            roomEndTold_ = true;
            control->OnRoomEnded(roomEnd);
        }
    }
    // Done here and not in the handler that set the flag, because that handler is called from the
    // socket that would be destroyed. After Leave the instance is cleared, so a client on its way
    // out opens no new connection.
    if (replaceSocket_ && instance.Get() == this) {
        replaceSocket_ = false;
        socket_.reset();
        Connect();
    }
}

void NetworkClient::OnDestroy() {
    // If a newer client has already become the instance, its instance pointer and its room line
    // are left in place.
    if (instance.Get() == this) {
        instance = nullptr;
        RoomEvents::Install(nullptr);
    }
    if (socket_) socket_->Close();
    socket_.reset();
}

// A default-built json is null, which the other overload sends as an event without payload. An
// empty object is not null and is sent as a payload.
void NetworkClient::Emit(std::string_view event) { Emit(event, nlohmann::ordered_json()); }

void NetworkClient::Emit(std::string_view event, const nlohmann::ordered_json& data) {
    // Nothing waits for a later connection: a room does not outlive the one that joined it.
    if (!socket_ || connection_ != Connection::Connected) {
        Log::Line("room: not connected, \"", event, "\" not sent");
        return;
    }
    // Until the seat is back the server would take room events for a stranger's.
    if (rejoining_) {
        Log::Line("room: rejoining, \"", event, "\" not sent");
        return;
    }
    // With 255 events waiting one more is accepted; with 256 the new event is dropped and the
    // waiting ones stay.
    if (socket_->PendingCount() >= kMaxQueuedEvents) {
        Log::Line("room: send queue full, \"", event, "\" dropped");
        return;
    }
    if (data.is_null()) socket_->Emit(event);
    else socket_->Emit(event, data);
}

// Forgets the ids without destroying an object here. A later "serverUnSpawn" for one of them finds
// no entry and does nothing.
void NetworkClient::RemovePlayer() { serverObjects.clear(); }

void NetworkClient::AttemptToJoinLobby() { Emit("joinGame"); }

void NetworkClient::Leave() {
    // Sent first, because after Close there is no connection to carry it.
    Emit("disconnect");
    // Gone for everyone at once; the connection closes when the object goes at the frame's end.
    if (instance.Get() == this) {
        instance = nullptr;
        RoomEvents::Install(nullptr);
    }
    // Closed but not freed: OnDestroy releases the socket when the object is destroyed.
    if (socket_) socket_->Close();
    engine::Destroy(&gameObject());
}

void NetworkClient::HandleForTest(const std::string& event, const nlohmann::ordered_json& args) { Handle(event, PayloadOf(args)); }

void NetworkClient::Handle(const std::string& event, const nlohmann::ordered_json& payload) {
    // Late events of an ended room must not place objects or add chat lines. "joinGame" still
    // passes, and OnJoinGame clears roomEnd, which opens this gate again.
    if (!roomEnd.empty() && IgnoredAfterEnd(event)) return;
    // Comes after the test above, so the rejoin's own events are ignored as well once the room has
    // ended.
    if (HandleRejoin(event, payload)) return;
    if (event == "register") {
        // The readers return empty when a field cannot be read; without an id the client stays
        // unregistered and ClientID keeps its old value.
        const auto id = wire::Text(payload, "id");
        if (!id) return;
        ClientID = *id;
        registered_ = true;
        Log::Line("Our Client's ID", ClientID);
        if (RoomLobbyView* panel = RoomLobbyView::Current()) panel->OnRegistered();
    } else if (event == "sendRoomCode") {
        const auto code = wire::Text(payload, "roomcode");
        const auto x = wire::Integer(payload, "sizexz");
        const auto y = wire::Integer(payload, "sizey");
        if (!code || !x || !y) return;
        // The room now exists on this connection although nobody has joined it yet, so inRoom_
        // stays as it is. A drop at this point is still told to the lobby as a lost room.
        roomOnConnection_ = true;
        roomCode = *code;
        if (RoomLobbyView* panel = RoomLobbyView::Current()) panel->OnSetCodeRoom(*code, *x, *y);
    } else if (event == "joinGame") {
        OnJoinGame(payload);
    } else if (event == "joinRefused") {
        const auto reason = wire::Text(payload, "reason");
        if (!reason) return;
        joinRefusal = *reason;
        if (RoomLobbyView* panel = RoomLobbyView::Current()) panel->OnJoinRefused(*reason);
    } else if (event == "startGame") {
        const auto isplayer = wire::Number(payload, "isplayer");
        const auto color0 = wire::Text(payload, "carcolor0");
        const auto color1 = wire::Text(payload, "carcolor1");
        if (!isplayer || !color0 || !color1) return;
        Log::Info(*color0);
        // Limits the number to 0..1 before the cast: -3 gives 0, 0.6 is cut to 0, and 1.7 gives 1.
        const float clamped = *isplayer < 0.0f ? 0.0f : (*isplayer > 1.0f ? 1.0f : *isplayer);
        StartPoint* start = StartPoint::Instance.Get();
        // A rejoin brings the scene's start again: the cars stand already, and the stacks that
        // come with the start are placed too.
        if (carsPlaced_) {
            // Makes OnStackBonus skip the next stack list, which would otherwise place the same
            // stacks twice.
            startAgain_ = true;
            return;
        }
        // Without a start point carsPlaced_ stays false, so the objects held back remain switched
        // off until a later "startGame" succeeds.
        if (!start) return;
        start->SetCarOnline(static_cast<int>(clamped), {*color0, *color1});
        carsPlaced_ = true;
        // After SetCarOnline on purpose: the start gate's connectors have to be on the path first.
        // A held object may have been destroyed meanwhile, hence the test.
        for (auto& held : heldBack_) {
            if (GameObject* object = held.Get()) object->SetActive(true);
        }
        heldBack_.clear();
    } else if (event == "updatePosition") {
        const auto position = wire::Vector(payload, "position");
        const auto yaw = wire::Number(payload, "rotationy");
        if (!position || !yaw) return;
        if (OtherControl* other = OtherControl::instance.Get()) {
            other->SetNewpos(*position);
            other->SetNewrot(Yaw(*yaw));
        }
    } else if (event == "otherActiveControl") {
        const auto name = wire::String(payload, "name");
        if (!name) return;
        const ServerObjectData* entry = Lookup(*this, *name);
        if (!entry) return;
        if (OtherControl* other = OtherControl::instance.Get()) other->OnActiveObject(*entry);
    } else if (event == "otherDisableControl") {
        if (OtherControl* other = OtherControl::instance.Get()) other->OnDisableObject();
    } else if (event == "isActiveControl") {
        RoomGameView* control = RoomGameView::Current();
        if (!control) return;
        const auto time = wire::Number(payload, "timeCd");
        if (!time) return;
        // Applied before the offer is checked, so the time counts even when OnOffer drops the
        // offer.
        control->SetTimeCd(*time);
        OnOffer(event, payload);
    } else if (event == "viewItem") {
        if (!RoomGameView::Current()) return;
        OnOffer(event, payload);
    } else if (event == "randomItem") {
        OnRandomItem(payload);
    } else if (event == "spawnObject") {
        OnSpawnObject(payload);
    } else if (event == "disconnected") {
        const auto id = wire::Text(payload, "id");
        if (!id) return;
        // One event with two meanings: an id in the registry removes that object, and an unknown
        // id that is not our own ends the room. Our own id does nothing.
        auto it = serverObjects.find(*id);
        if (it != serverObjects.end()) {
            if (GameObject* object = it->second.Get()) engine::Destroy(object);
            serverObjects.erase(it);
            return;
        }
        // Not an object of ours: the other player has left, and the room with them.
        if (*id != ClientID && inRoom_) EndRoom(RoomGameView::kOtherLeft);
    } else if (event == "roomLost") {
        // The server's room store went away or came back empty: the room is gone for both.
        const bool hadRoom = inRoom_ || roomOnConnection_;
        // hadRoom is taken before both flags are cleared. With inRoom_ false, Update does not
        // report a stored room end on top of this message.
        inRoom_ = false;
        roomOnConnection_ = false;
        if (RoomGameView* control = RoomGameView::Current(); control && hadRoom) control->OnRoomEnded(RoomGameView::kServerLostRooms);
        if (RoomLobbyView* panel = RoomLobbyView::Current()) panel->OnConnectionTrouble(RoomLobbyView::kServerLostRooms);
    } else if (event == "serverSpawn") {
        OnServerSpawn(payload);
    } else if (event == "stackReady") {
        const auto stack = wire::Integer(payload, "stack");
        if (!stack) return;
        if (RoomGameView* control = RoomGameView::Current()) control->SetStackUI(*stack);
    } else if (event == "startRace") {
        // The race starts in the next frame, once every piece this poll brought has started:
        // "startRace" often arrives with the last piece, and a device that started the race
        // before that piece had started would race another track than the other device.
        startRacePending_ = true;
    } else if (event == "serverUnSpawn") {
        const auto id = wire::Text(payload, "id");
        if (!id) return;
        auto it = serverObjects.find(*id);
        if (it == serverObjects.end()) return;
        // Fetched before the erase, which invalidates the iterator.
        GameObject* object = it->second.Get();
        serverObjects.erase(it);
        if (object) {
            // Destruction waits for the end of the frame, so switching the object off takes it out
            // of play at once.
            object->SetActive(false);
            engine::Destroy(object);
        }
    } else if (event == "messageSync") {
        OnMessageSync(payload);
    } else if (event == "stackBonus") {
        OnStackBonus(payload);
    }
    // "messageSystem" and "spawnPlayer" are known and ignored.
}

// OnJoinGame stores whole numbers in the float vector, so the casts lose nothing.
room_payloads::GridSize NetworkClient::Grid() const { return {static_cast<int>(sizeGrid.x), static_cast<int>(sizeGrid.y)}; }

bool NetworkClient::IgnoredAfterEnd(const std::string& event) const {
    // A list of what still passes; a new event is ignored after a room's end unless it is added
    // here. "roomLost" is on it so that the room flags are cleared even then.
    return event != "register" && event != "sendRoomCode" && event != "joinGame" && event != "joinRefused" && event != "roomLost";
}

void NetworkClient::OnJoinGame(const nlohmann::ordered_json& payload) {
    // The size is checked before any room state changes, so a refused room leaves the stored grid
    // as it was.
    const auto size = payloads::ReadGridSize(payload, MaxWidth(), MaxLevels());
    if (!size) {
        RefuseRoom(size.reason);
        return;
    }
    sizeGrid = engine::Vector2(static_cast<float>(size.value->width), static_cast<float>(size.value->levels));
    inRoom_ = true;
    roomOnConnection_ = true;
    // From here the last room's traces are wiped: the next "startGame" places cars again, objects
    // held back for the old scene are forgotten, and the limits and stack counts start afresh.
    carsPlaced_ = false;
    startAgain_ = false;
    heldBack_.clear();
    roomEnd.clear();
    roomEndTold_ = false;
    bounds_.StartRoom();
    stacksOnCells_.clear();
    Log::Line(size.value->width, "x", size.value->levels);
    // The seat's token (a secret: never logged) and the room's code, for a rejoin.
    const auto token = wire::Text(payload, "rejoin");
    const auto code = wire::Text(payload, "roomcode");
    // A token without a code is not kept. The assignment also replaces an earlier room's token
    // with an empty one, so it cannot be used for this room.
    rejoinToken_ = token && code ? *token : std::string();
    if (code) roomCode = *code;
    // The room's size is the game's size from here on (the results count its stacks from
    // it); only in memory: the player's own choice stays stored.
    if (GameManager* app = GameManager::Instance.Get()) {
        app->SetCurrentXZ(size.value->width);
        app->SetCurrentY(size.value->levels);
    }
    if (RoomLobbyView* panel = RoomLobbyView::Current()) panel->OnJoinedRoom();
}

void NetworkClient::RefuseRoom(const std::string& why) {
    Log::Line("room: \"joinGame\" refused: ", why);
    // Set first, so that the room's remaining events from the same poll are ignored by Handle.
    roomEnd = kCannotOpen;
    inRoom_ = false;
    roomOnConnection_ = false;
    // The server still seats this player: leave it, then start again on a fresh connection.
    Emit("disconnect");
    // OnConnectionLost ignores a close made by the client, so the replacement has to be requested
    // here.
    if (socket_) socket_->Close();
    replaceSocket_ = true;
    if (RoomLobbyView* panel = RoomLobbyView::Current()) panel->OnConnectionTrouble(kCannotOpen);
}

void NetworkClient::EndRoom(const std::string& text) {
    // The first reason stands; later ones are ignored until a new room clears it.
    if (!roomEnd.empty()) return;
    // If "startRace" and the other player's leaving come in one poll, the text waits. The next
    // Update clears the flag, starts the race, and calls this again with the kept text.
    if (startRacePending_) {
        endAfterStart_ = text;
        return;
    }
    roomEnd = text;
    Log::Line("room: ", text);
    // With no game view yet, roomEndTold_ stays false and Update tells the scene once it is up.
    if (RoomGameView* control = RoomGameView::Current()) {
        roomEndTold_ = true;
        control->OnRoomEnded(text);
    }
}

void NetworkClient::OnOffer(const std::string& event, const nlohmann::ordered_json& payload) {
    // The catalogue's piece count goes along as the limit for the offer, so the reader can refuse
    // indices this game has no piece for.
    const auto offer = payloads::ReadOffer(payload, static_cast<int>(catalogue::Pieces().size()));
    if (!offer) {
        bounds_.Drop("offer", "\"" + event + "\" dropped: " + offer.reason);
        return;
    }
    const auto& [i, j, k] = *offer.value;
    if (InventoryGame* supply = InventoryGame::Instance.Get()) supply->SetItemActive(i, j, k);
}

void NetworkClient::OnRandomItem(const nlohmann::ordered_json& payload) {
    InventoryGame* supply = InventoryGame::Instance.Get();
    if (!supply) return;
    const auto offer = payloads::ReadOffer(payload, static_cast<int>(catalogue::Pieces().size()));
    const auto cost = payloads::ReadRerollCost(payload, supply->GetRandomLength());
    // Both parts must be readable before either is applied; otherwise a new offer could appear
    // without its cost being taken. If both fail, the offer's reason is the one logged.
    if (!offer || !cost) {
        bounds_.Drop("reroll", "\"randomItem\" dropped: " + (offer ? cost.reason : offer.reason));
        return;
    }
    const auto& [i, j, k] = *offer.value;
    supply->SetItemActive(i, j, k);
    supply->ReduceStackRandom(*cost.value);
}

void NetworkClient::OnSpawnObject(const nlohmann::ordered_json& payload) {
    const auto name = wire::String(payload, "name");
    const auto id = wire::Text(payload, "id");
    const auto userid = wire::Text(payload, "userid");
    const auto position = wire::Vector(payload, "position");
    const auto yaw = wire::Number(payload, "rotationy");
    if (!name || !id || !userid || !position || !yaw) return;
    GridBuild* grid = GridBuild::Instance.Get();
    // An id already in the registry is skipped, so an object sent twice is placed once.
    if (!ItemBuild::Instance.Get() || !grid || serverObjects.count(*id)) return;
    // The room places its two gates this way, nothing else; the players' pieces come as
    // "serverSpawn".
    if (!IsGate(*name)) {
        bounds_.Drop("spawnObject piece", "\"spawnObject\" of " + *name + " dropped: only gates come that way");
        return;
    }
    // One of each gate a room; another (under a new id) would put a second start on the path.
    if (bounds_.Room(*name, 1) == 0) {
        // Room tells how many of the limit of one are left: 1 for the first gate of a name, 0
        // after the Count below.
        bounds_.Drop(*name, "a second " + *name + " dropped: a room has one");
        return;
    }
    bounds_.Count(*name, 1);
    // A gate off the grid ends the room, whereas OnServerSpawn merely drops a piece that is off
    // it.
    if (!payloads::OnGrid(*position, Grid(), false)) {
        Log::Line("room: ", *name, " off the room's grid");
        EndRoom(kCannotOpen);
        return;
    }
    Log::Line("Server spawn object: ", *name);
    const ServerObjectData* entry = Lookup(*this, *name);
    if (!entry || !entry->Prefab) return;
    GameObject& placed = grid->SpawnStartAndEndPointOnline(*entry->Prefab, *position, Yaw(*yaw));
    // The start gate's connectors must be the first on the path: they come with the cars
    // ("startGame"). Anything else the room places before that waits switched off, so its
    // start step (the finish gate registers its connectors there) runs after them, even
    // when the events arrive in different frames.
    if (!carsPlaced_ && *name != catalogue::StartGatePrefab().name) {
        placed.SetActive(false);
        heldBack_.emplace_back(&placed);
    }
    auto& identity = placed.AddComponent<NetworkIdentity>();
    identity.SetControllerID(*id, ClientID);
    identity.SetSocketReference(this);
    // Registered under the server's id, by which "disconnected" and "serverUnSpawn" find the
    // object again.
    serverObjects[*id] = &placed;
}

void NetworkClient::OnServerSpawn(const nlohmann::ordered_json& payload) {
    const auto name = wire::String(payload, "name");
    const auto id = wire::Text(payload, "id");
    const auto position = wire::Vector(payload, "position");
    const auto rotation = wire::Vector(payload, "rotation");
    const auto userid = wire::Text(payload, "userid");
    if (!name || !id || !position || !rotation || !userid) return;
    if (serverObjects.count(*id)) return;
    if (IsGate(*name)) {
        bounds_.Drop("serverSpawn gate", "\"serverSpawn\" of " + *name + " dropped: gates come only with the room");
        return;
    }
    if (!bounds_.Admit("serverSpawn", RoomBounds::kSpawnRate)) return;
    GridBuild* grid = GridBuild::Instance.Get();
    // Piece positions include the grid's own position, which is subtracted before the test.
    // Without a grid in the scene the test is skipped.
    if (grid && !payloads::OnGrid(*position - grid->transform().position(), Grid(), true)) {
        bounds_.Drop("piece off the grid", "\"serverSpawn\" of " + *name + " off the room's grid dropped");
        return;
    }
    // The last of the limits, so a piece dropped by the checks above does not use up part of the
    // room's total.
    if (!bounds_.Take("pieces", static_cast<std::size_t>(Grid().Cells()))) return;
    Log::Line("Server spawn object: ", *name);
    const ServerObjectData* entry = Lookup(*this, *name);
    OtherControl* other = OtherControl::instance.Get();
    if (!entry || !other) return;
    // Of the rotation sent, just the y angle is used: (10, 90, 0) places the piece with a yaw of
    // 90 degrees.
    GameObject* placed = other->SpawnOtherObject(*entry, *position, Yaw(rotation->y));
    if (!placed) return;
    auto& identity = placed->AddComponent<NetworkIdentity>();
    identity.SetControllerID(*id, ClientID);
    identity.SetSocketReference(this);
    serverObjects[*id] = placed;
}

void NetworkClient::OnMessageSync(const nlohmann::ordered_json& payload) {
    const auto from = wire::String(payload, "from");
    const auto text = wire::String(payload, "text");
    if (!from || !text) return;
    // Both limits are applied before the text is cut, so a line beyond them costs no further work.
    if (!bounds_.Admit("messageSync", RoomBounds::kChatRate)) return;
    if (!bounds_.Take("chat lines", RoomBounds::kMaxChatLines)) return;
    bool cutFrom = false, cutText = false;
    const std::string shownFrom = payloads::CutText(*from, kMaxChatNameChars, cutFrom);
    const std::string shownText = payloads::CutText(*text, kMaxChatTextChars, cutText);
    // This drops nothing but the excess: the shortened name and text are still shown below.
    if (cutFrom || cutText) bounds_.Drop("long chat line", "a chat line longer than the game shows was cut");
    if (RoomChatView* chat = RoomChatView::Current()) chat->OnPullText(shownFrom, shownText);
}

void NetworkClient::OnStackBonus(const nlohmann::ordered_json& payload) {
    GridBuild* grid = GridBuild::Instance.Get();
    // Reading the flag also clears it, so one list is skipped after a repeated start and the next
    // one counts again.
    if (std::exchange(startAgain_, false)) return;
    if (!grid || !stackObject) return;
    if (!bounds_.Admit("stackBonus", RoomBounds::kStackListRate)) return;
    const room_payloads::GridSize size = Grid();
    // What is still free: on a grid of 100 cells with 70 stacks counted, this list may add 30. The
    // counts per cell in stacksOnCells_ likewise last from list to list until the next "joinGame".
    const std::size_t room = bounds_.Room("stacks", static_cast<std::size_t>(size.Cells()));
    const auto read = payloads::ReadStacks(payload, size, grid->transform().position(), room, stacksOnCells_);
    if (!read) return;
    const payloads::StackList& stacks = *read.value;
    Log::Line(stacks.positions.size());
    if (stacks.offGrid > 0) bounds_.Drop("stack off the grid", "stacks off the room's grid dropped");
    if (stacks.crowded > 0) bounds_.Drop("crowded stacks", "more stacks on one cell than a room draws dropped");
    if (stacks.beyondRoom > 0) bounds_.Drop("stacks", "more stacks than the room's grid has cells; the rest are dropped");
    // Counts the accepted positions alone, so stacks dropped from this list leave their share free
    // for a later one.
    bounds_.Count("stacks", stacks.positions.size());
    engine::Transform* container = grid->StackContainer();
    for (const Vector3& at : stacks.positions) {
        // Each stack is moved to the nearest grid point, so a position slightly off a cell's point
        // still lands on it.
        engine::Instantiate(*stackObject, container, grid->GetNearestPointOnGrid(at), Quaternion::identity());
    }
}

}  // namespace Project::Networking
