#pragma once

#include "engine/input/input.h"
#include "engine/math/vector2.h"

// Two-finger zoom that follows the fingers' movement of one frame: closing the fingers widens
// the view, spreading them narrows it. Holds what the last pinch step worked out.
struct PinchZoom {
    // Distance between the two fingers in the previous frame.
    float touchesPrevPosDifference = 0.0f;
    // Distance between the two fingers now.
    float touchesCurPosDifference = 0.0f;
    // Zoom step of this frame.
    float zoomModifier = 0.0f;
    // Previous screen positions of the two fingers.
    engine::Vector2 firstTouchPrevPos;
    engine::Vector2 secondTouchPrevPos;

    // The field of view after this frame's pinch of first and second, starting from
    // currentZoom, with gesture gain speed.
    float Step(float currentZoom, const engine::Touch& first, const engine::Touch& second, float speed);
};
