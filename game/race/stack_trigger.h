#pragma once

#include "engine/core/component.h"
#include "engine/core/prefab.h"

// A speed-boost pickup. Its first child is the trigger volume tagged "stack" that the cars
// drive through; collecting hides the pickup, raises the shared chain and removes the pickup
// once its collect effect has played.
class StackTrigger : public engine::Component {
public:
    // The effect shown when the pickup is collected.
    const engine::Prefab* collecteffect = nullptr;

    void StackCollected();
};
