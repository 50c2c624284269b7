#pragma once

#include "engine/core/component.h"
#include "engine/core/prefab.h"

// Scatters the speed-boost stacks over a new grid. Sits on the grid object.
class SpawnRandomObject : public engine::Component {
public:
    // Template of a stack pickup.
    const engine::Prefab* stackObject = nullptr;
    // How many stacks the last spawn placed.
    int lengthStack = 0;

    // Offers SpawnRandom to the grid beside it for each new game.
    void Awake() override;
    void SpawnRandom();
};
