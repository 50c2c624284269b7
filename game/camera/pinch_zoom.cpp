#include "game/camera/pinch_zoom.h"

float PinchZoom::Step(float currentZoom, const engine::Touch& first, const engine::Touch& second, float speed) {
    firstTouchPrevPos = first.position - first.deltaPosition;
    secondTouchPrevPos = second.position - second.deltaPosition;
    touchesPrevPosDifference = (firstTouchPrevPos - secondTouchPrevPos).magnitude();
    touchesCurPosDifference = (first.position - second.position).magnitude();
    // Fingers moving together by the same amount give a zero step: only their relative
    // movement zooms.
    zoomModifier = (first.deltaPosition - second.deltaPosition).magnitude() * 0.1f * speed;
    if (touchesPrevPosDifference > touchesCurPosDifference) currentZoom += zoomModifier;
    if (touchesPrevPosDifference < touchesCurPosDifference) currentZoom -= zoomModifier;
    return currentZoom;
}
