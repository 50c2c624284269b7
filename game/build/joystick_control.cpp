#include "game/build/joystick_control.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/build/item_build.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

void JoystickControl::Update() {
    // The pointer follows the first finger when there is one.
    const Vector2 pointer = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
    const Vector2 m(pointer.x - center.x, pointer.y - center.y);
    if (!rect.Contains(m) || Input::touchCount() == 0) {
        cantMoveThumb_ = false;
        direction = Vector2(0.0f, 0.0f);
    } else {
        switch (Input::GetTouch(0).phase) {
            case TouchPhase::Began: cantMoveThumb_ = true; break;
            case TouchPhase::Moved:
                if (cantMoveThumb_) {
                    Vector2 v(m.x / 100.0f, m.y / 100.0f);
                    if (v.magnitude() > 1.0f) v = v.normalized();
                    direction = v;
                    if (ItemBuild* controller = ItemBuild::Instance.Get()) controller->MoveToNewPosition(Vector3(v.x, v.y, 0.0f));
                }
                break;
            case TouchPhase::Ended:
                cantMoveThumb_ = false;
                direction = Vector2(0.0f, 0.0f);
                break;
            default: break;
        }
    }
    if (engine::Transform* thumb = transform().GetChild(1)) {
        const Vector3 goal(direction.x * 100.0f, direction.y * 100.0f, 0.0f);
        thumb->SetLocalPosition(Vector3::MoveTowards(thumb->localPosition(), goal, 1000.0f * engine::Time::deltaTime()));
    }
}
