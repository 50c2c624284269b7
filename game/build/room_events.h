#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

// The build code's line to an online room. Offline nothing is connected and every call does
// nothing; the room client replaces the offline line with its own when a room is joined.
class RoomEvents {
public:
    virtual ~RoomEvents() = default;

    // Sends an event with no payload.
    virtual void Emit(const std::string& event) { (void)event; }
    // Sends an event with one JSON object.
    virtual void Emit(const std::string& event, const nlohmann::ordered_json& payload) {
        (void)event;
        (void)payload;
    }
    // The room client's id (empty offline).
    virtual std::string ClientId() const { return {}; }
    // The room's grid size: width in cells and number of levels.
    virtual int GridWidth() const { return 0; }
    virtual int GridLevels() const { return 0; }
    // True while this player's turn is running.
    virtual bool ActiveCd() const { return false; }
    // Ends this player's turn (cancels the placement and tells the room).
    virtual void OnCancelCd() {}

    // The line in use: the offline one unless a room installed its own.
    static RoomEvents& Current();
    // Installs the room's line; null goes back to offline.
    static void Install(std::shared_ptr<RoomEvents> events);
};
