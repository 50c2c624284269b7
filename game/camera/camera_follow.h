#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

// The race camera's parent: chases the followed car, keeps the main camera at a fixed offset
// from itself, and can put the camera back where the build view had it.
class CameraFollow : public engine::Component {
public:
    // The object followed.
    engine::Ref<engine::GameObject> lookObject;
    // Fraction of the way toward the target covered each frame, 0.01 to 1.
    float smoothFactor = 0.5f;
    // Turn to face the target each frame.
    bool lookAtObject = true;
    // Following is switched off.
    bool freeLook = true;
    // The camera's offset from this object while following, in this object's frame.
    engine::Vector3 cameraFirstPos;
    // The camera's rotation relative to this object while following.
    engine::Quaternion cameraFirstRot;
    // The camera's position and rotation when this object started: the build view.
    engine::Vector3 cameraSecondPos;
    engine::Quaternion cameraSecondRot;

    // Starts following otherObject; smoothDisable makes the chase nearly rigid.
    void SetLookObject(engine::GameObject* otherObject, bool smoothDisable);
    // Switches following off (true) or back on (false).
    void AllowFreeLook(bool active);
    // Back to the build view; the target is kept.
    void ResetCamera();
    // Back to the chase view from free look, in this frame: following on, this object on the
    // target and turned the way the target faces, the camera at its chase offset.
    void BackToChase();

    void Start() override;
    void Update() override;

private:
    // The main camera at its chase offset from this object, kept in sight of the target.
    void PlaceCamera(const engine::Vector3& targetPosition);

    // The point the heading toward the car is taken from; it trails the car.
    engine::Vector3 headingFrom_;
};
