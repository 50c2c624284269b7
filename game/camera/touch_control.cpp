#include "game/camera/touch_control.h"

#include "engine/core/screen.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "game/camera/slider_zoom_in.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/pointer_position.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

void TouchControl::Start() {
    speed = 1080.0f / static_cast<float>(engine::Screen::height());
    cam = engine::Camera::main();
    if (engine::Camera* camera = cam.Get()) zoomDistance = camera->fieldOfView;
}

void TouchControl::SetZoomDistance() {
    zoomDistance = engine::Mathf::Clamp(zoomDistance, 1.0f, 90.0f);
    if (engine::Camera* camera = cam.Get()) camera->fieldOfView = zoomDistance;
    if (SliderZoomIn* slider = sliderzoom.Get()) slider->ChangeValueSlider();
}

void TouchControl::MultiTouch() {
    const int count = Input::touchCount();
    const engine::ui::RectTransform* area = rectArea.Get();
    if (area) {
        if (count == 0) inRect = false;
        for (int i = 0; i < count; ++i) {
            const Touch finger = Input::GetTouch(i);
            if (finger.phase == TouchPhase::Began && area->Contains(finger.position)) {
                initTouch = finger;
                minTouchIndex = i;
                inRect = true;
                break;
            }
        }
        if (!inRect) return;
    }
    // No finger, or the first finger's place in the list is gone since other fingers lifted:
    // there is nothing to read this frame.
    if (count == 0 || minTouchIndex >= count) return;

    otherTouchIndex = minTouchIndex + 1;
    if (count < otherTouchIndex + 1) {
        isZoom = false;
    } else if (!area) {
        isZoom = true;
    } else {
        const Touch second = Input::GetTouch(otherTouchIndex);
        if (second.phase == TouchPhase::Began && area->Contains(second.position)) {
            initTouchOther = second;
            isZoom = true;
        }
    }

    if (isZoom) {
        Zoom(Input::GetTouch(minTouchIndex), Input::GetTouch(otherTouchIndex));
    } else {
        Turn(Input::GetTouch(minTouchIndex));
    }
}

void TouchControl::Zoom(const Touch& first, const Touch& second) {
    switch (second.phase) {
        case TouchPhase::Began:
            initTouch = first;
            initTouchOther = second;
            break;
        case TouchPhase::Moved: {
            if (!initTouch || !initTouchOther) break;
            const float startDistance = Vector2::Distance(initTouch->position, initTouchOther->position);
            const float distance = Vector2::Distance(first.position, second.position);
            zoomDistance += (distance - startDistance) * (-0.0005f) * speed;
            SetZoomDistance();
            break;
        }
        case TouchPhase::Ended:
            initTouch.reset();
            initTouchOther.reset();
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
    }
}

void TouchControl::Turn(const Touch& first) {
    switch (first.phase) {
        case TouchPhase::Began:
            initTouch = first;
            break;
        case TouchPhase::Moved: {
            // Only a finger that went down as the first finger turns: measured from another
            // finger's start, or from no start at all, the pivot would jump.
            if (!initTouch || initTouch->fingerId != first.fingerId) break;
            const Vector2 start = initTouch->position;
            rotEuler.y -= speed * (start.x - first.position.x) * 0.004f;
            rotEuler.x += speed * (start.y - first.position.y) * 0.004f;
            rotEuler.x = engine::Mathf::Clamp(rotEuler.x, -45.0f, 35.0f);
            if (engine::GameObject* pivot = cameraOrigin.Get()) pivot->transform().SetRotation(engine::Quaternion::Euler(rotEuler));
            break;
        }
        case TouchPhase::Ended:
            initTouch.reset();
            inRect = false;
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
    }
}
