#include "game/camera/flythrough.h"

#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

using engine::Input;
using engine::KeyCode;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Turns a light about a world axis, whatever its own pose.
void TurnAboutWorld(engine::Transform& light, float degrees, const Vector3& axis) {
    light.SetRotation(Quaternion::AngleAxis(degrees, axis) * light.rotation());
}

}  // namespace

void Flythrough::Start() {
    if (engine::Camera* cam = mycamera.Get()) cam->fieldOfView = defaultFov;
}

void Flythrough::Update() {
    TurnSun();
    Zoom();
    Fly();
}

void Flythrough::TurnSun() {
    engine::GameObject* light = sun.Get();
    if (!light) return;
    engine::Transform& t = light->transform();
    if (Input::GetKey(KeyCode::E)) TurnAboutWorld(t, 0.1f, Vector3::up());
    if (Input::GetKey(KeyCode::Q)) TurnAboutWorld(t, -0.1f, Vector3::up());
    if (Input::GetKey(KeyCode::Z)) TurnAboutWorld(t, -0.1f, Vector3::right());
    if (Input::GetKey(KeyCode::X)) TurnAboutWorld(t, 0.1f, Vector3::right());
    if (Input::GetKeyDown(KeyCode::T)) t.SetEulerAngles({sunX, sunY, sunZ});
}

void Flythrough::Zoom() {
    engine::Camera* cam = mycamera.Get();
    if (!cam) return;
    if (Input::GetKey(KeyCode::V)) cam->fieldOfView -= 0.3f;
    if (Input::GetKey(KeyCode::B)) cam->fieldOfView += 0.3f;
    if (Input::GetKeyDown(KeyCode::N)) cam->fieldOfView = defaultFov;
}

void Flythrough::Fly() {
    float speed = baseSpeed;
    if (Input::GetKey(KeyCode::LeftShift)) {
        speed = runSpeed;
    } else if (Input::GetKey(KeyCode::LeftAlt)) {
        speed = dashSpeed;
    }

    const float vertical = Input::GetAxis("Vertical");
    const float horizontal = Input::GetAxis("Horizontal");
    // Diagonal flight would otherwise be faster than flight along one axis.
    moveSpeed = (vertical != 0.0f && horizontal != 0.0f) ? speed / 1.5f : speed;

    engine::Transform& rig = transform();
    const engine::Transform& view = mycamera ? mycamera->transform() : rig;
    rig.Translate(view.forward() * (moveSpeed * vertical));
    rig.Translate(view.right() * (moveSpeed * horizontal));
    if (Input::GetKey(KeyCode::Space)) rig.Translate(rig.up() * (speed * 0.07f));
    if (Input::GetKey(KeyCode::LeftControl)) rig.Translate(rig.up() * (-speed * 0.06f));
}
