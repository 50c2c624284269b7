#include "game/online/room_bounds.h"

#include <algorithm>

#include "engine/services/log.h"

namespace Project::Networking {

void RoomBounds::StartRoom() {
    buckets_.clear();
    taken_.clear();
    dropped_.clear();
}

bool RoomBounds::Admit(const std::string& kind, const Rate& rate, Clock::time_point now) {
    Bucket& bucket = buckets_[kind];
    if (!bucket.started) {
        bucket = Bucket{rate.burst, now, true};
    } else {
        const double seconds = std::chrono::duration<double>(now - bucket.last).count();
        bucket.tokens = std::min(rate.burst, bucket.tokens + std::max(0.0, seconds) * rate.perSecond);
        bucket.last = now;
    }
    if (bucket.tokens < 1.0) {
        Drop(kind, "more \"" + kind + "\" a second than a room sends; the rest are dropped");
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

bool RoomBounds::Take(const std::string& kind, std::size_t cap) {
    if (Room(kind, cap) == 0) {
        Drop(kind, "more " + kind + " than the room has room for (" + std::to_string(cap) + "); the rest are dropped");
        return false;
    }
    ++taken_[kind];
    return true;
}

std::size_t RoomBounds::Room(const std::string& kind, std::size_t cap) const {
    const auto it = taken_.find(kind);
    const std::size_t taken = it == taken_.end() ? 0 : it->second;
    return taken >= cap ? 0 : cap - taken;
}

void RoomBounds::Drop(const std::string& kind, const std::string& what) {
    if (dropped_[kind]++ == 0) engine::Log::Line("room: ", what);
}

std::size_t RoomBounds::Dropped(const std::string& kind) const {
    const auto it = dropped_.find(kind);
    return it == dropped_.end() ? 0 : it->second;
}

}  // namespace Project::Networking
