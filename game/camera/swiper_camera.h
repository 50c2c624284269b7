#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/pinch_zoom.h"

class SliderZoomIn;

// Build camera gestures on its own touch panel: one finger that went down on the panel (not on
// a control above it) and is held away from where it went down keeps turning the pivot that
// carries the camera; two fingers that went down on the panel pinch the field of view. The
// turn rate is the one a 60 frames-per-second screen gives, scaled by frame time, beyond a
// small dead zone around the finger's start.
class SwiperCamera : public engine::Component {
public:
    // Pinch distances, step and previous finger positions of the last zoom frame.
    PinchZoom pinch;
    // Field of view being worked out this frame.
    float currentZoom = 0.0f;
    // The turning finger as it was when it went down; empty when none.
    std::optional<engine::Touch> initTouch;
    // The pivot to turn.
    engine::Ref<engine::GameObject> objectRotate;
    // Current pitch and yaw of the pivot, degrees.
    float rotX = 0.0f;
    float rotY = 0.0f;
    // Gesture gain.
    float Speed = 0.5f;
    // Turning direction factor.
    float dir = -1.0f;
    // The zoom slider kept in step with the field of view.
    engine::Ref<SliderZoomIn> sliderzoom;
    // The touch area: the controller's own panel.
    engine::Ref<engine::ui::RectTransform> rectArea;
    // Two-finger zoom mode.
    bool isZoom = false;
    // Offsets up to this many pixels turn nothing; 12 on a screen 1080 pixels across, set
    // when the panel starts.
    float deadZone = 0.0f;

    // The frame rate at which one frame turns by the per-frame rate.
    static constexpr float kReferenceFrameRate = 60.0f;

    void Start() override;
    void Update() override;

private:
    void Turn(const engine::Touch& finger);
};
