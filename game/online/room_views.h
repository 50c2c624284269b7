#pragma once

#include <string>

#include "engine/core/provider.h"

// What the room client tells the panels that show a room. The panels sit above the client
// and call it; each installs itself as the current view (engine::Provider) so that the client
// reaches them without knowing them.
namespace Project::Networking {

// The menu's room panel: connecting, the room code, joining.
class RoomLobbyView {
public:
    static constexpr const char* kUnreachable = "Cannot reach the game server";
    static constexpr const char* kRoomLost = "The connection to the game server dropped and the room was lost";
    static constexpr const char* kServerLostRooms = "The server lost its rooms";

    static RoomLobbyView* Current() { return engine::Provider<RoomLobbyView>::Get(); }

    virtual void OnRegistered() = 0;
    virtual void OnSetCodeRoom(const std::string& value, int sizexz, int sizey) = 0;
    virtual void OnJoinedRoom() = 0;
    virtual void OnJoinRefused(const std::string& reason) = 0;
    // An empty text only clears the wait for a room.
    virtual void OnConnectionTrouble(const std::string& text) = 0;

protected:
    ~RoomLobbyView() = default;
};

// The online game scene's turn display.
class RoomGameView {
public:
    static constexpr const char* kOtherLeft = "The other player left the room";
    static constexpr const char* kRoomLost = "The connection to the game server dropped and the room was lost";
    static constexpr const char* kServerLostRooms = "The server lost its rooms";

    static RoomGameView* Current() { return engine::Provider<RoomGameView>::Get(); }

    virtual bool activeCd() const = 0;
    virtual void SetTimeCd(float value) = 0;
    virtual void OnCancelCd() = 0;
    virtual void SetStackUI(int index) = 0;
    virtual void OnRoomEnded(const std::string& text) = 0;
    virtual void OnConnectionState(bool reconnecting) = 0;

protected:
    ~RoomGameView() = default;
};

// The room's chat list.
class RoomChatView {
public:
    static RoomChatView* Current() { return engine::Provider<RoomChatView>::Get(); }

    virtual void OnPullText(const std::string& from, const std::string& description) = 0;

protected:
    ~RoomChatView() = default;
};

}  // namespace Project::Networking
