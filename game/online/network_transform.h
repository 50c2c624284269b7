#pragma once

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "game/online/wire_records.h"

namespace Project::Game {

// The position sync on the placement controller's object: while a piece is being placed it
// sends where the piece stands, at most maxPerSecond times a second while it moves and once
// every idleSeconds while it stands still.
class NetworkTransform : public engine::Component {
public:
    static constexpr float kMaxPerSecond = 20.0f;
    static constexpr float kIdleSeconds = 1.0f;

    // Position at the last send.
    engine::Vector3 oldPosition;
    // The outgoing record, reused for every send.
    Networking::Player player;
    // Seconds the object has stood still since the last send.
    float stillCounter = 0.0f;

    void Update() override;
    void SendData();

private:
    // Seconds since the last send.
    float sinceSend_ = 1.0f;
};

}  // namespace Project::Game
