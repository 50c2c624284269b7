#include "game/camera/control_camera_race.h"

#include "engine/camera/camera.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/pointer_position.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

void ControlCameraRace::Start() {
    if (engine::Camera* cam = engine::Camera::main()) currentZoom = cam->fieldOfView;
    rectArea = GetComponent<engine::ui::RectTransform>();
}

void ControlCameraRace::Update() {
    const engine::ui::RectTransform* area = rectArea.Get();
    if (!area || !area->Contains(PointerPosition())) return;

    const int count = Input::touchCount();
    if (count == 2) {
        currentZoom = pinch.Step(currentZoom, Input::GetTouch(0), Input::GetTouch(1), Speed);
    } else if (count >= 1) {
        // However many fingers touch, the first one turns the object once this frame.
        Turn(Input::GetTouch(0));
    }

    if (engine::Camera* cam = engine::Camera::main()) cam->fieldOfView = engine::Mathf::Clamp(currentZoom, 5.0f, 90.0f);
}

void ControlCameraRace::Turn(const Touch& finger) {
    switch (finger.phase) {
        case TouchPhase::Began:
            initTouch = finger;
            break;
        case TouchPhase::Moved: {
            if (!initTouch || initTouch->fingerId != finger.fingerId) break;
            const Vector2 start = initTouch->position;
            // Unscaled time: the camera still turns while the pause menu has stopped the clock.
            const float dt = engine::Time::unscaledDeltaTime();
            rotX = engine::Mathf::Clamp(rotX - (start.y - finger.position.y) * dt * Speed * dir, -50.0f, 35.0f);
            rotY = rotY + (start.x - finger.position.x) * dt * Speed * dir;
            if (engine::GameObject* object = objectRotate.Get()) object->transform().SetEulerAngles({rotX, rotY, 0.0f});
            break;
        }
        case TouchPhase::Ended:
            initTouch.reset();
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
    }
}
