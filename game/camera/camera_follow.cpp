#include "game/camera/camera_follow.h"

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/build/gates.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

engine::Transform* MainCameraTransform() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? &cam->transform() : nullptr;
}

// Where the build view is put back, relative to the pose it had.
constexpr Vector3 kResetOffset{0.05f, 0.0f, 0.05f};
// The follow object stays so close behind the car that the way from it to the car is as short
// as a frame's travel, which the physics steps shake from side to side. The heading is taken
// from a point that trails the car further, covering this share of the way to it in each 60th
// of a second: a longer baseline that the shake hardly turns.
constexpr float kHeadingTrail = 0.1f;
// Nearer than this, the way to the car says nothing: the heading stays.
constexpr float kNoHeading = 1e-4f;
// How far in front of a gate's arch the camera is pulled when the arch stands between it and
// the car.
constexpr float kArchClearance = 0.008f;

// The share of the way covered in a frame of dt seconds when `perFrame` is covered in a 60th.
float ShareOf(float perFrame, float dt) { return 1.0f - std::pow(1.0f - perFrame, dt * 60.0f); }

bool PartOfAGate(const engine::Collider& collider) {
    const engine::Transform* root = collider.transform().parent();
    if (!root) return false;
    const engine::GameObject& gate = root->gameObject();
    return gate.GetComponentInChildren<StartGate>() != nullptr || gate.GetComponentInChildren<FinishGate>() != nullptr;
}

// Puts the camera in front of the first gate that stands between it and the car.
void KeepInSightOf(engine::Transform& cam, const Vector3& car) {
    const Vector3 away = cam.position() - car;
    const float distance = away.magnitude();
    if (distance < 1e-5f) return;
    const Vector3 direction = away / distance;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(engine::Ray(car, direction), distance, false)) {
        if (!hit.collider || !PartOfAGate(*hit.collider)) continue;
        cam.SetPosition(car + direction * std::fmax(hit.distance - kArchClearance, 0.0f));
        return;
    }
}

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
    PlaceCamera(targetPosition);
    headingFrom_ = Vector3::Lerp(headingFrom_, targetPosition, ShareOf(kHeadingTrail, engine::Time::deltaTime()));
    const Vector3 heading = targetPosition - headingFrom_;
    if (lookAtObject && heading.magnitude() > kNoHeading) self.SetRotation(Quaternion::LookRotation(heading, Vector3::up()));
}

void CameraFollow::PlaceCamera(const Vector3& targetPosition) {
    engine::Transform* cam = MainCameraTransform();
    if (!cam) return;
    cam->SetPosition(transform().position() + transform().rotation() * cameraFirstPos);
    cam->SetRotation(transform().rotation() * cameraFirstRot);
    KeepInSightOf(*cam, targetPosition);
}

void CameraFollow::SetLookObject(engine::GameObject* otherObject, bool smoothDisable) {
    lookObject = otherObject;
    freeLook = false;
    transform().SetRotation(Quaternion::identity());
    headingFrom_ = transform().position();
    if (engine::Transform* cam = MainCameraTransform()) {
        cam->SetPosition(transform().position() + cameraFirstPos);
        cam->SetRotation(cameraFirstRot);
    }
    if (smoothDisable) smoothFactor = 0.9f;
}

void CameraFollow::AllowFreeLook(bool active) { freeLook = active; }

void CameraFollow::BackToChase() {
    freeLook = false;
    engine::GameObject* target = lookObject.Get();
    if (!target) return;
    const engine::Transform& car = target->transform();
    const Vector3 facing = car.forward().normalized();
    // Where the chase would stand had it never stopped: on the car, looking the way it drives,
    // with the heading's trailing point behind it.
    transform().SetPosition(car.position());
    transform().SetRotation(Quaternion::LookRotation(facing, Vector3::up()));
    headingFrom_ = car.position() - facing * kHeadingTrail;
    PlaceCamera(car.position());
}

void CameraFollow::ResetCamera() {
    transform().SetRotation(Quaternion::identity());
    transform().SetPosition(kResetOffset);
    if (engine::Transform* cam = MainCameraTransform()) {
        cam->SetPosition(cameraSecondPos + kResetOffset);
        cam->SetRotation(cameraSecondRot);
    }
}
