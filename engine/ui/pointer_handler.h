#pragma once

#include "engine/math/vector2.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// What the event system knows about the primary pointer when it calls a handler. Positions are
// screen pixels from the bottom-left corner.
struct PointerEventData {
    // -1 for the mouse, otherwise the finger id.
    int pointerId = -1;
    Vector2 position;
    // Movement since the previous event of this press.
    Vector2 delta;
    // Where the press began.
    Vector2 pressPosition;
    // The object that took the press (null outside a press).
    GameObject* pointerPress = nullptr;
};

// Implemented by components that want the primary pointer: the event system calls these on
// the topmost handler under the pointer. Widgets of the game (drag areas and the like) derive
// from Component and from this.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) { (void)data; }
    virtual void OnPointerUp(const PointerEventData& data) { (void)data; }
    // Released over the same object that took the press.
    virtual void OnPointerClick(const PointerEventData& data) { (void)data; }
    // The pointer moved while pressed on this object; data.delta is the movement.
    virtual void OnDrag(const PointerEventData& data) { (void)data; }
};

}  // namespace engine::ui
