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
    // The other player's seat waited its limit for them: the room closed.
    static constexpr const char* kOtherNotBack = "The other player did not come back: the room has closed";
    // This player came back too late, or to a room closed by a leave.
    static constexpr const char* kRoomClosed = "This room has closed";

    static RoomGameView* Current() { return engine::Provider<RoomGameView>::Get(); }

    virtual bool activeCd() const = 0;
    virtual void SetTimeCd(float value) = 0;
    virtual void OnCancelCd() = 0;
    virtual void SetStackUI(int index) = 0;
    virtual void OnRoomEnded(const std::string& text) = 0;
    virtual void OnConnectionState(bool reconnecting) = 0;
    // The other player's connection dropped: their seat waits this many seconds for them.
    virtual void OnOtherAway(float seconds) = 0;
    virtual void OnOtherBack() = 0;
    // This player took its seat back; whether the turn is still its own (a turn that stands
    // comes again with what is left of its countdown).
    virtual void OnRejoined(bool ownTurn) = 0;
    // Once a frame: a room end held back while the race ran is told after its results.
    virtual void TellHeldEnd() = 0;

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
