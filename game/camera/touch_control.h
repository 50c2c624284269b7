#pragma once

#include <optional>

#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/math/vector3.h"

class SliderZoomIn;

// Build camera gestures with gains independent of the screen's resolution: a first finger
// that went down on the touch area turns the pivot, a second one that went down there with it
// zooms while the fingers stay spread or closed.
class TouchControl : public engine::Component {
public:
    // The pivot to turn.
    engine::Ref<engine::GameObject> cameraOrigin;
    // The zoom slider kept in step with the field of view.
    engine::Ref<SliderZoomIn> sliderzoom;
    // Pitch, yaw and roll given to the pivot, degrees; starts at zero, not at the pivot's pose.
    engine::Vector3 rotEuler;
    // Current field of view.
    float zoomDistance = 0.0f;
    // Gesture gain: 1080 / screen height once started.
    float speed = 2.0f;
    // The first finger as it was when it went down; empty when none.
    std::optional<engine::Touch> initTouch;
    // The second finger as it was when it went down; empty when none.
    std::optional<engine::Touch> initTouchOther;
    // The camera whose field of view is set: the main camera once started.
    engine::Ref<engine::Camera> cam;
    // The touch area; with none every finger counts.
    engine::Ref<engine::ui::RectTransform> rectArea;
    // Index in the current touch list of the first finger, and of the second.
    int minTouchIndex = 0;
    int otherTouchIndex = 0;
    // A first finger went down inside the area and is still held.
    bool inRect = false;
    // Two-finger zoom mode.
    bool isZoom = false;

    // zoomDistance clamped to 1..90 becomes the field of view; the slider follows.
    void SetZoomDistance();
    // This frame's gesture step.
    void MultiTouch();

    void Start() override;
    void Update() override { MultiTouch(); }

private:
    void Zoom(const engine::Touch& first, const engine::Touch& second);
    void Turn(const engine::Touch& first);
};
