#include "game/build/joystick_control.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/build/item_build.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;

namespace {

// The pointer in the element's own units, measured from its pivot; false when the screen
// point does not fall on the element's plane.
bool PointerInElement(const RectTransform& element, const Vector2& screen, Vector2& local, engine::Rect& area) {
    Vector2 point;
    if (!element.ScreenPointToRectPoint(screen, point)) return false;
    const engine::Rect r = element.rect();
    const engine::ui::Canvas* canvas = element.canvas();
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    const Vector2 pivot(r.x + r.width * element.pivot.x, r.y + r.height * element.pivot.y);
    local = Vector2((point.x - pivot.x) / scale, (point.y - pivot.y) / scale);
    area = engine::Rect((r.x - pivot.x) / scale, (r.y - pivot.y) / scale, r.width / scale, r.height / scale);
    return true;
}

}  // namespace

void JoystickControl::Update() {
    const auto* element = GetComponent<RectTransform>();
    // The pointer follows the first finger when there is one.
    const Vector2 pointer = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
    Vector2 m;
    engine::Rect r;
    const bool located = element && PointerInElement(*element, pointer, m, r);
    if (!located || !r.Contains(m) || Input::touchCount() == 0) {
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
    engine::Transform* thumb = transform().GetChild(1);
    if (!thumb) return;
    const Vector2 goal(direction.x * 100.0f, direction.y * 100.0f);
    const float step = 1000.0f * engine::Time::deltaTime();
    // On the interface the thumb is laid out by its rectangle; elsewhere by its transform.
    if (auto* thumbRect = thumb->gameObject().GetComponent<RectTransform>()) {
        const Vector3 moved = Vector3::MoveTowards(Vector3(thumbRect->anchoredPosition.x, thumbRect->anchoredPosition.y, 0.0f),
                                                   Vector3(goal.x, goal.y, 0.0f), step);
        thumbRect->anchoredPosition = Vector2(moved.x, moved.y);
    } else {
        thumb->SetLocalPosition(Vector3::MoveTowards(thumb->localPosition(), Vector3(goal.x, goal.y, 0.0f), step));
    }
}
