#include "game/camera/swiper_camera.h"

#include "engine/camera/camera.h"
#include "engine/math/mathf.h"
#include "game/camera/slider_zoom_in.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/pointer_position.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

void SwiperCamera::Start() {
    if (engine::GameObject* pivot = objectRotate.Get()) {
        const engine::Vector3 angles = pivot->transform().eulerAngles();
        rotX = angles.x;
        rotY = angles.y;
    }
    rectArea = GetComponent<engine::ui::RectTransform>();
}

void SwiperCamera::Update() {
    const engine::ui::RectTransform* area = rectArea.Get();
    auto inside = [area](const Vector2& point) { return area && area->Contains(point); };

    if (Input::touchCount() > 1) {
        const Touch second = Input::GetTouch(1);
        if (second.phase == TouchPhase::Began && inside(Input::GetTouch(0).position) && inside(second.position)) {
            isZoom = true;
        }
    } else {
        isZoom = false;
        if (!inside(PointerPosition())) return;
    }

    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    currentZoom = cam->fieldOfView;

    if (isZoom) {
        currentZoom = pinch.Step(currentZoom, Input::GetTouch(0), Input::GetTouch(1), Speed);
    } else {
        for (const Touch& finger : Input::touches()) {
            if (!inside(finger.position)) continue;
            Turn(finger);
            break;
        }
    }

    cam->fieldOfView = engine::Mathf::Clamp(currentZoom, 5.0f, 90.0f);
    if (SliderZoomIn* slider = sliderzoom.Get()) slider->ChangeValueSlider();
}

void SwiperCamera::Turn(const Touch& finger) {
    switch (finger.phase) {
        case TouchPhase::Began:
            initTouch = finger;
            break;
        case TouchPhase::Moved: {
            // Only a finger that went down on the panel turns: measured from another finger's
            // start, or from no start at all, the pivot would jump.
            if (!initTouch || initTouch->fingerId != finger.fingerId) break;
            const Vector2 start = initTouch->position;
            rotX = engine::Mathf::Clamp(rotX - dir * Speed * (start.y - finger.position.y) * 0.02f, -45.0f, 35.0f);
            rotY = rotY + (start.x - finger.position.x) * 0.02f * Speed * dir;
            if (engine::GameObject* pivot = objectRotate.Get()) pivot->transform().SetEulerAngles({rotX, rotY, 0.0f});
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            initTouch.reset();
            break;
        case TouchPhase::Stationary:
            break;
    }
}
