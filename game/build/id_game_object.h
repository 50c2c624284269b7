#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/saves/game_object_data.h"

// The kind of a placed object or stack, as track saves and record files store it.
class IdGameObject : public engine::Component {
public:
    // Kind id; unique per template in the save catalogue.
    std::int32_t id = 0;

    std::int32_t GetId() const { return id; }

    // The object as it stands now: world position and world rotation (Euler angles).
    GameObjectData GetObjectSaveData() const {
        const engine::Vector3 p = transform().position();
        const engine::Vector3 r = transform().eulerAngles();
        return GameObjectData{id, {p.x, p.y, p.z, r.x, r.y, r.z}};
    }
};
