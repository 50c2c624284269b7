// The room client's rejoin: after a dropped connection it takes its seat back with the token
// of "joinGame", while the server keeps the seat; and what the other player's drop shows.

#include "engine/services/log.h"
#include "game/online/network_client.h"
#include "game/online/room_views.h"
#include "game/online/wire_records.h"
#include "net/socketio/socketio_client.h"

using engine::Log;
namespace wire = Project::Networking::wire;

namespace Project::Networking {

bool NetworkClient::StartRejoin() {
    if (!inRoom_ || !roomEnd.empty() || rejoinToken_.empty()) return false;
    if (!rejoining_) droppedAt_ = std::chrono::steady_clock::now();
    rejoining_ = true;
    Log::Line("room: the connection dropped; taking the seat back once it is up");
    if (RoomGameView* control = RoomGameView::Current()) control->OnConnectionState(true);
    return true;
}

void NetworkClient::SendRejoin() {
    if (!socket_) return;
    nlohmann::ordered_json rejoin;
    rejoin["roomcode"] = roomCode;
    rejoin["token"] = rejoinToken_;
    // Past Emit: nothing else goes out before the seat is back.
    socket_->Emit("rejoinGame", rejoin);
}

void NetworkClient::EndRejoin(const std::string& text) {
    rejoining_ = false;
    rejoinToken_.clear();
    if (RoomGameView* control = RoomGameView::Current()) control->OnConnectionState(false);
    EndRoom(text);
}

void NetworkClient::GiveUpRejoin() {
    Log::Line("room: no seat back within ", kRejoinGiveUpSeconds, " s");
    EndRejoin(RoomGameView::kRoomLost);
}

bool NetworkClient::HandleRejoin(const std::string& event, const nlohmann::ordered_json& payload) {
    RoomGameView* control = RoomGameView::Current();
    if (event == "rejoined") {
        if (!rejoining_) return true;
        rejoining_ = false;
        Log::Line("room: the seat is back");
        const bool ownTurn = payload.is_object() && payload.value("yourTurn", false) == true;
        if (control) {
            control->OnConnectionState(false);
            control->OnRejoined(ownTurn);
        }
        return true;
    }
    if (event == "joinRefused" && rejoining_) {
        const auto reason = wire::Text(payload, "reason");
        // A room the server no longer has (it restarted, or the code is gone) was lost with the
        // connection; one it closed says so.
        EndRejoin(reason && *reason == "closed" ? RoomGameView::kRoomClosed : RoomGameView::kRoomLost);
        return true;
    }
    if (event == "roomLost") {
        rejoining_ = false;
        rejoinToken_.clear();
        return false;
    }
    if (event == "playerAway") {
        const auto seconds = wire::Number(payload, "seconds");
        if (seconds && control) control->OnOtherAway(*seconds);
        return true;
    }
    if (event == "playerBack") {
        if (control) control->OnOtherBack();
        return true;
    }
    if (event == "roomClosed") {
        rejoinToken_.clear();
        EndRoom(RoomGameView::kOtherNotBack);
        return true;
    }
    return false;
}

}  // namespace Project::Networking
