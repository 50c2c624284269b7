#include "game/camera/swiper_camera.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/camera/slider_zoom_in.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/panel_touch.h"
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
    deadZone = 12.0f * static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height())) / 1080.0f;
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
        // The finger that turns stays the one that went down on the panel until it lifts;
        // without one, the first finger going down on the panel becomes it.
        const Touch* turning = nullptr;
        for (const Touch& finger : Input::touches()) {
            if (initTouch && finger.fingerId == initTouch->fingerId) turning = &finger;
        }
        if (initTouch && !turning) initTouch.reset();
        if (!turning) {
            for (const Touch& finger : Input::touches()) {
                if (finger.phase == TouchPhase::Began && area && LandsOnPanel(*area, finger.position)) {
                    turning = &finger;
                    break;
                }
            }
        }
        if (turning && inside(turning->position)) Turn(*turning);
    }

    cam->fieldOfView = engine::Mathf::Clamp(currentZoom, 5.0f, 90.0f);
    if (SliderZoomIn* slider = sliderzoom.Get()) slider->ChangeValueSlider();
}

void SwiperCamera::Turn(const Touch& finger) {
    switch (finger.phase) {
        case TouchPhase::Began: {
            const engine::ui::RectTransform* area = rectArea.Get();
            if (area && LandsOnPanel(*area, finger.position)) {
                initTouch = finger;
            } else {
                initTouch.reset();
            }
            break;
        }
        case TouchPhase::Moved: {
            // Only a finger that went down on the panel turns: measured from another finger's
            // start, or from no start at all, the pivot would jump.
            if (!initTouch || initTouch->fingerId != finger.fingerId) break;
            const Vector2 offset = BeyondDeadZone(initTouch->position - finger.position, deadZone);
            const float frames = engine::Time::unscaledDeltaTime() * kReferenceFrameRate;
            rotX = engine::Mathf::Clamp(rotX - dir * Speed * offset.y * 0.02f * frames, -45.0f, 35.0f);
            rotY = rotY + offset.x * 0.02f * Speed * dir * frames;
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
