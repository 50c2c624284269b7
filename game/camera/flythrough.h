#pragma once

#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

// A keyboard fly camera for trying scenes on the desktop: arrows or WASD fly, space and left
// control rise and sink, other keys turn the sun and change the field of view.
class Flythrough : public engine::Component {
public:
    // The light turned by e/q and z/x.
    engine::Ref<engine::GameObject> sun;
    // The camera whose view is flown and zoomed.
    engine::Ref<engine::Camera> mycamera;
    // Field of view at start and after "n".
    float defaultFov = 60.0f;
    // The light's Euler angles restored by "t", degrees.
    float sunX = 50.0f;
    float sunY = -30.0f;
    float sunZ = 0.0f;
    // Move per frame normally, with left shift, and with left alt.
    float baseSpeed = 0.07f;
    float runSpeed = 0.3f;
    float dashSpeed = 2.0f;
    // The speed in use this frame.
    float moveSpeed = 0.07f;

    void Start() override;
    void Update() override;

private:
    void TurnSun();
    void Zoom();
    void Fly();
};
