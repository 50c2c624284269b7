#pragma once

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"

// Where one card of a carousel is heading during an animated move.
struct ItemUI {
    // The card.
    engine::Ref<engine::GameObject> obj;
    // Target local position.
    engine::Vector3 nextLocalPos;
    // Target local scale.
    engine::Vector3 nextLocalScale;

    // One step toward the target: the card covers the share time (clamped to 0..1) of what is
    // left, so successive steps ease out and time 1 lands exactly on the target.
    void LerpLocalPos(float time) const;
};
