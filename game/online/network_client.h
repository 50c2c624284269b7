#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/math/vector2.h"
#include "game/online/room_bounds.h"
#include "game/online/room_payloads.h"

namespace net {
class SocketIoClient;
}
namespace engine {
class GameObject;
}

namespace Project::Scriptable {
class ServerObjects;
}

namespace Project::Networking {

// The room client: the one line to the game server, from the room panel until the player
// leaves the room; it survives scene loads. It sends the room events and, once per frame on
// the main thread, runs the handlers of everything received in arrival order.
//
// When the connection drops in a room the client starts a fresh connection (nothing queued on
// the old one is carried into it), sends nothing while no connection is up, and takes its seat
// back with the room's rejoin token ("rejoinGame"); the server keeps the seat a while. A drop
// before the room has a token (or a rejoin the server refuses) loses the room.
class NetworkClient : public engine::Component {
public:
    enum class Connection { Connecting, Connected, Reconnecting };

    // The live room client, or none.
    static inline engine::Ref<NetworkClient> instance;
    // The id the server assigned in "register"; kept after the client is gone.
    static inline std::string ClientID;

    // The stored setting that holds the server address, and the address used without it.
    static constexpr const char* kServerAddressKey = "serverAddress";
    static constexpr const char* kDefaultServerAddress = "ws://127.0.0.1:3000/socket.io/";
    // Events waiting for the connection beyond this many are dropped (with a log line).
    static constexpr std::size_t kMaxQueuedEvents = 256;
    // A rejoin not answered this long after the drop (real seconds) gives the room up: the
    // server keeps a seat 30 s.
    static constexpr double kRejoinGiveUpSeconds = 40.0;
    // Told when what the server sent leaves the room unable to go on.
    static constexpr const char* kCannotOpen = "The game server sent a room this game cannot open";
    // Longest sender name and chat text shown; longer ones are cut.
    static constexpr std::size_t kMaxChatNameChars = 64;
    static constexpr std::size_t kMaxChatTextChars = 200;

    // The catalogue of objects the server may name.
    const Scriptable::ServerObjects* spawnables = nullptr;
    // Objects placed on the server's order, by object id.
    std::map<std::string, engine::Ref<engine::GameObject>> serverObjects;
    // The room's grid: x the width in cells, y the levels.
    engine::Vector2 sizeGrid;
    // The stack pickup placed for "stackBonus".
    const engine::Prefab* stackObject = nullptr;
    // The server address (ws://host:port/socket.io/).
    std::string serverAddress = kDefaultServerAddress;
    // The code of the room this client created ("sendRoomCode") or joined ("joinGame").
    std::string roomCode;
    // The reason of the last refused join ("unknown", "full", "slowDown"); empty before.
    std::string joinRefusal;
    // Why the room ended before its race (the other player left, or the server sent a room
    // this game cannot open), as told to the player; empty while the room goes on.
    std::string roomEnd;
    // Connect when the client starts.
    bool autoConnect = true;
    // Load the menu scene when the client starts (the room panel's reload).
    bool loadMenuOnStart = true;

    // The stored server address, or the default.
    static std::string StoredServerAddress();
    // Creates the room client at the top level of the scene with the given server address.
    static NetworkClient& Create(const std::string& address);

    NetworkClient();
    ~NetworkClient() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Emit(std::string_view event);
    void Emit(std::string_view event, const nlohmann::ordered_json& data);

    // Empties the registry.
    void RemovePlayer();
    // Sends "joinGame" without payload.
    void AttemptToJoinLobby();
    // Sends "disconnect" and destroys the client, which closes the connection.
    void Leave();

    Connection connection() const { return connection_; }
    // "register" arrived on the current connection.
    bool Registered() const { return registered_; }
    // "joinGame" arrived: the player is in a room.
    bool InRoom() const { return inRoom_; }
    // The first connection has not come up and the last attempt failed.
    bool Unreachable() const { return unreachable_; }
    // Why the last attempt failed, in the connection's words.
    const std::string& connectError() const { return connectError_; }
    // The connection dropped in a room and the seat has not been taken back yet.
    bool Rejoining() const { return rejoining_; }

    // Runs one received event as if it had arrived (the tests feed payloads this way).
    void HandleForTest(const std::string& event, const nlohmann::ordered_json& args);

private:
    void Connect();
    void RegisterHandlers();
    void OnConnectionLost(const std::string& reason);
    void Handle(const std::string& event, const nlohmann::ordered_json& payload);
    void OnJoinGame(const nlohmann::ordered_json& payload);
    void OnOffer(const std::string& event, const nlohmann::ordered_json& payload);
    void OnRandomItem(const nlohmann::ordered_json& payload);
    void OnSpawnObject(const nlohmann::ordered_json& payload);
    void OnServerSpawn(const nlohmann::ordered_json& payload);
    void OnMessageSync(const nlohmann::ordered_json& payload);
    void OnStackBonus(const nlohmann::ordered_json& payload);
    // The rejoin (network_client_rejoin.cpp): whether the event was one of its own.
    bool HandleRejoin(const std::string& event, const nlohmann::ordered_json& payload);
    // The connection dropped in a room with a token: whether a rejoin was started.
    bool StartRejoin();
    void SendRejoin();
    void GiveUpRejoin();
    void EndRejoin(const std::string& text);
    // The room's grid as stored from "joinGame".
    room_payloads::GridSize Grid() const;
    // A room the server sent that this game cannot open: the server is left and the player
    // stays on the room panel with a fresh connection.
    void RefuseRoom(const std::string& why);
    // The room cannot go on: the player is told why and offered the way back to the menu.
    void EndRoom(const std::string& text);
    // Only the events that start a room count while an ended room is still on screen.
    bool IgnoredAfterEnd(const std::string& event) const;

    std::unique_ptr<net::SocketIoClient> socket_;
    Connection connection_ = Connection::Connecting;
    bool registered_ = false;
    bool inRoom_ = false;
    // A room code was shown or a room joined on the current connection.
    bool roomOnConnection_ = false;
    bool everConnected_ = false;
    bool unreachable_ = false;
    std::string connectError_;
    // The cars of the current game scene are placed; objects the room placed before them wait
    // switched off until then.
    bool carsPlaced_ = false;
    // The scene's start came again (a rejoin): its stack list is the one placed before.
    bool startAgain_ = false;
    std::vector<engine::Ref<engine::GameObject>> heldBack_;
    // The dropped connection is replaced at the end of the frame's handlers.
    bool replaceSocket_ = false;
    // "startRace" came in the last poll: the race starts at the next frame's update.
    bool startRacePending_ = false;
    // Why the room ended, told once the race that came before it has started.
    std::string endAfterStart_;
    // The game scene has been told why the room ended.
    bool roomEndTold_ = false;
    // The room's rejoin token from "joinGame"; empty when there is none.
    std::string rejoinToken_;
    bool rejoining_ = false;
    std::chrono::steady_clock::time_point droppedAt_;
    RoomBounds bounds_;
    room_payloads::StacksPerCell stacksOnCells_;
};

}  // namespace Project::Networking
