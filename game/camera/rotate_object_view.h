#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"


// A touch panel that turns a displayed object while a finger is held away from where it went
// down; pitch is not limited.
class RotateObjectView : public engine::Component {
public:
    // The finger as it was when it went down; empty when none.
    std::optional<engine::Touch> initTouch;
    // The object to turn.
    engine::Ref<engine::GameObject> objectRotate;
    // Pitch and yaw given to the object, degrees; the object's own angles at start.
    float rotX = 0.0f;
    float rotY = 0.0f;
    // Gesture gain.
    float Speed = 0.5f;
    // Turning direction factor.
    float dir = -1.0f;
    // The panel's touch area: its own.
    engine::Ref<engine::ui::RectTransform> rectArea;

    void Start() override;
    void Update() override;
};
