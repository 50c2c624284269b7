#pragma once

#include "engine/core/prefab.h"

namespace race {

// Puts the race behaviour on the gate and pickup templates of the catalogue: StartPoint with
// the car template on the start gate, EndPoint with its arrival volume and finish sound on
// the finish gate, StackTrigger with its collect effect on the stack pickup. Call once before
// a game scene is built.
void InstallTemplateHooks();

// The sparkle shown when a pickup is collected: one burst, 0.5 s.
const engine::Prefab& CollectEffectPrefab();

}  // namespace race
