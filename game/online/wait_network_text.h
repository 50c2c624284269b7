#pragma once

#include "engine/core/component.h"

// Dots that count up while the room client exists: none, one, two, three, then none again,
// one change a second.
class WaitNetworkText : public engine::Component {
public:
    // Seconds since the last change.
    float time = 0.0f;

    void FixedUpdate() override;
};
