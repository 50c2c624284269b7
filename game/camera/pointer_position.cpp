#include "game/camera/pointer_position.h"

#include "engine/input/input.h"

engine::Vector2 PointerPosition() {
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
    return engine::Input::mousePosition();
}
