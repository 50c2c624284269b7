#include "game/camera/camera_follow.h"

#include "engine/camera/camera.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

engine::Transform* MainCameraTransform() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? &cam->transform() : nullptr;
}

// Where the build view is put back, relative to the pose it had.
constexpr Vector3 kResetOffset{0.05f, 0.0f, 0.05f};

}  // namespace

void CameraFollow::Start() {
    if (engine::Transform* cam = MainCameraTransform()) {
        cameraSecondPos = cam->position();
        cameraSecondRot = cam->rotation();
    }
    freeLook = false;
}

void CameraFollow::Update() {
    engine::GameObject* target = lookObject.Get();
    if (freeLook || !target) return;
    engine::Transform& self = transform();
    const Vector3 targetPosition = target->transform().position();

    self.SetPosition(Vector3::Slerp(self.position(), targetPosition, smoothFactor));
    if (engine::Transform* cam = MainCameraTransform()) {
        cam->SetPosition(self.position() + self.rotation() * cameraFirstPos);
        cam->SetRotation(self.rotation() * cameraFirstRot);
    }
    if (lookAtObject) self.LookAt(targetPosition, Vector3::up());
}

void CameraFollow::SetLookObject(engine::GameObject* otherObject, bool smoothDisable) {
    lookObject = otherObject;
    freeLook = false;
    transform().SetRotation(Quaternion::identity());
    if (engine::Transform* cam = MainCameraTransform()) {
        cam->SetPosition(transform().position() + cameraFirstPos);
        cam->SetRotation(cameraFirstRot);
    }
    if (smoothDisable) smoothFactor = 0.9f;
}

void CameraFollow::AllowFreeLook(bool active) { freeLook = active; }

void CameraFollow::ResetCamera() {
    transform().SetRotation(Quaternion::identity());
    transform().SetPosition(kResetOffset);
    if (engine::Transform* cam = MainCameraTransform()) {
        cam->SetPosition(cameraSecondPos + kResetOffset);
        cam->SetRotation(cameraSecondRot);
    }
}
