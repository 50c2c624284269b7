#pragma once

#include "engine/core/prefab.h"

namespace race {

// The race car template. Root: tag "Player", CarAI, Rigidbody, SphereCollider, the engine sound
// (engine::AudioSource) and CarMaterials. Children in order: Wheel0, Wheel1, Effect0, Effect1,
// Front (the marker a little ahead of the nose), Label (the name label, hidden; its first child holds the text),
// Body (painted), Cabin (not painted).
const engine::Prefab& CarPrefab();

// Template values, in world units (a cell is 0.1 wide, a level 0.08 high).
inline constexpr float kCarLength = 0.045f;
inline constexpr float kCarWidth = 0.024f;
inline constexpr float kCarHeight = 0.012f;
// The collider: a ball of this radius; the car's origin sits kCarClearance above its bottom.
inline constexpr float kCarRadius = 0.006f;
inline constexpr float kCarClearance = 0.006f;
// How far ahead of the origin the front marker sits; lane points are judged by their distance to it.
inline constexpr float kFrontMarker = 0.04f;
inline constexpr float kCarMass = 1.0f;
inline constexpr float kCarDrag = 0.0f;
inline constexpr float kCarAngularDrag = 0.05f;

}  // namespace race
