#pragma once

#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"

// Turns the menu camera about the vertical axis by dragging: a drag to the left turns it to the
// right, 0.04 degrees per pixel on a screen 1080 pixels wide. Only a drag that starts on the
// open scene turns it: one that starts on the interface (a card list, an open panel) belongs
// to the interface.
class CameraControl : public engine::Component {
public:
    // The camera to turn.
    engine::Ref<engine::Camera> useCamera;
    // The pointer position at the last frame.
    engine::Vector3 initPos;
    // The camera's angles in degrees; only the yaw changes.
    engine::Vector3 rotEuler;
    // Degrees per 0.04 pixels of drag: screen width / 1080, set at start.
    float speed = 1.0f;

    void Start() override;
    void Update() override;

private:
    // The press being followed went down on the open scene.
    bool turning_ = false;
};
