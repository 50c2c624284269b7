#include "game/ui/primary_pointer.h"

#include "engine/input/input.h"

using namespace engine;

PrimaryPointer PrimaryPointer::Current() {
    PrimaryPointer pointer;
    if (Input::touchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        pointer.position = touch.position;
        pointer.down = touch.phase == TouchPhase::Began;
        pointer.up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        pointer.held = !pointer.up;
        return pointer;
    }
    pointer.position = Input::mousePosition();
    pointer.down = Input::GetMouseButtonDown(0);
    pointer.held = Input::GetMouseButton(0);
    pointer.up = Input::GetMouseButtonUp(0);
    return pointer;
}
