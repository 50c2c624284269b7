#include "game/build/room_events.h"

namespace {

std::shared_ptr<RoomEvents>& Installed() {
    static std::shared_ptr<RoomEvents> installed;
    return installed;
}

}  // namespace

RoomEvents& RoomEvents::Current() {
    static RoomEvents offline;
    if (Installed()) return *Installed();
    return offline;
}

void RoomEvents::Install(std::shared_ptr<RoomEvents> events) { Installed() = std::move(events); }
