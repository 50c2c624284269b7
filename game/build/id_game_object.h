#pragma once

#include <cstdint>

#include "engine/core/component.h"

// The kind of a placed object or stack, as track saves and record files store it.
class IdGameObject : public engine::Component {
public:
    // Kind id; unique per template in the save catalogue.
    std::int32_t id = 0;

    std::int32_t GetId() const { return id; }
};
