#pragma once

#include "engine/core/prefab.h"
#include "engine/math/vector2.h"

namespace race {

// The race car template. Root: tag "Player", CarAI, Rigidbody, SphereCollider, the engine sound
// (engine::AudioSource), CarMaterials and the fail-safe CarProgress. Children in order: Wheel0, Wheel1, Effect0, Effect1,
// Front (the marker a little ahead of the nose), Label (the name label: a world-space canvas, hidden; its first child
// holds the text),
// Body (painted), Cabin (not painted).
const engine::Prefab& CarPrefab();

// Template values, in world units (a cell is 0.1 wide, a level 0.08 high).
inline constexpr float kCarLength = 0.045f;
inline constexpr float kCarWidth = 0.024f;
inline constexpr float kCarHeight = 0.012f;
// The collider: a ball of this radius; the car's origin sits kCarClearance above its bottom.
// Half the car's width: a smaller ball pressed onto the road by the driver's nose-down moves
// sank through the thin road surface. The origin rides low so that the pitch towards lane
// points at road level stays small.
inline constexpr float kCarRadius = 0.012f;
inline constexpr float kCarClearance = 0.002f;
// How far ahead of the origin the front marker sits; lane points are judged by their distance
// to it. Close to the car: a marker further out keeps picking points along the car's own
// heading and the car runs wide of the inner lane of tight curves.
inline constexpr float kFrontMarker = 0.02f;
// Full opening angle of the driver's forward cone, degrees: wide enough that a car swung wide
// in a tight inner-lane curve still sees its lane again.
inline constexpr float kLookCone = 120.0f;
inline constexpr float kCarMass = 1.0f;
// Strong linear drag: the driver moves the car by setting its position, while gravity keeps
// adding speed on the steep one-cell slopes (0.08 up in 0.1) where friction cannot hold the
// ball; undamped, that slide outgrows the driver's step and the car stalls at the foot.
inline constexpr float kCarDrag = 40.0f;
inline constexpr float kCarAngularDrag = 0.05f;
// The name label: canvas units, and world units per canvas unit (a label a little narrower
// than the car is long).
inline constexpr engine::Vector2 kLabelSize{140.0f, 52.0f};
inline constexpr float kLabelScale = 0.00018f;
inline constexpr int kLabelFontSize = 36;

}  // namespace race
