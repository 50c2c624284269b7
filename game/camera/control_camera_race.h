#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/pinch_zoom.h"


// The race display's touch panel: one finger turns the follow object (also while the game is
// paused), two fingers pinch the main camera's field of view.
class ControlCameraRace : public engine::Component {
public:
    // Pinch distances, step and previous finger positions of the last zoom frame.
    PinchZoom pinch;
    // The field of view it sets; the camera's field of view at start.
    float currentZoom = 0.0f;
    // The turning finger as it was when it went down; empty when none.
    std::optional<engine::Touch> initTouch;
    // The object to turn.
    engine::Ref<engine::GameObject> objectRotate;
    // Pitch and yaw given to the object, degrees.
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

private:
    void Turn(const engine::Touch& finger);
};
