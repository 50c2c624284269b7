#include "game/camera/rotate_object_view.h"

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/camera/pointer_position.h"

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

void RotateObjectView::Start() {
    if (engine::GameObject* object = objectRotate.Get()) {
        const engine::Vector3 angles = object->transform().eulerAngles();
        rotX = angles.x;
        rotY = angles.y;
    }
    rectArea = GetComponent<engine::ui::RectTransform>();
}

void RotateObjectView::Update() {
    const engine::ui::RectTransform* area = rectArea.Get();
    if (!area || !area->Contains(PointerPosition()) || Input::touchCount() == 0) return;

    // However many fingers touch, the first one turns the object once this frame.
    const Touch finger = Input::GetTouch(0);
    switch (finger.phase) {
        case TouchPhase::Began:
            initTouch = finger;
            break;
        case TouchPhase::Moved: {
            if (!initTouch || initTouch->fingerId != finger.fingerId) break;
            const Vector2 start = initTouch->position;
            const float dt = engine::Time::deltaTime();
            rotX -= (start.y - finger.position.y) * dt * Speed * dir;
            rotY -= dir * (start.x - finger.position.x) * dt * Speed;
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
