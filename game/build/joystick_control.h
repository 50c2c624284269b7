#pragma once

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

// The thumb stick of the build screen: sideways deflection moves the piece across, upward
// deflection lifts it through the levels. The stick object's second child is the thumb.
class JoystickControl : public engine::Component {
public:
    // The stick's current deflection, length at most 1.
    engine::Vector2 direction;
    // Screen position (pixels) of the stick's centre, the origin of its local space.
    engine::Vector2 center;
    // The stick's rectangle in its local space.
    engine::Rect rect{-150.0f, -150.0f, 300.0f, 300.0f};

    // A touch began on the stick and may now move it.
    bool cantMoveThumb() const { return cantMoveThumb_; }

    void Update() override;

private:
    bool cantMoveThumb_ = false;
};
