#pragma once

#include <array>
#include <cstdint>

// One placed object or stack as saves and records keep it.
struct GameObjectData {
    // The object's IdGameObject id: which template re-creates it.
    std::int32_t id = 0;
    // World position x, y, z, then Euler angles x, y, z in degrees, each in [0, 360).
    std::array<float, 6> objecttransform{};
};
