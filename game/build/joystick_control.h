#pragma once

#include "engine/core/component.h"
#include "engine/math/vector2.h"

// The thumb stick of the build screen: sideways deflection moves the piece across, upward
// deflection lifts it through the levels. Sits on an interface element (its rectangle is the
// stick's area, its pivot the stick's centre); the stick object's second child is the thumb.
class JoystickControl : public engine::Component {
public:
    // The stick's current deflection, length at most 1.
    engine::Vector2 direction;

    // A touch began on the stick and may now move it.
    bool cantMoveThumb() const { return cantMoveThumb_; }

    void Update() override;

private:
    bool cantMoveThumb_ = false;
};
