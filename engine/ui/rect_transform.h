#pragma once

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine::ui {

class Canvas;

// The rectangle of an interface element, laid out inside its parent's rectangle (or the
// canvas): the anchors pick a box inside the parent as shares of its size, sizeDelta grows
// that box, and anchoredPosition moves the pivot away from the anchors' reference point.
// Offsets are in canvas units, which the canvas scaler turns into pixels.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // The point of the rectangle that anchoredPosition places, as shares of its size.
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    // The rectangle in its canvas' space: screen pixels on a screen-space canvas, the canvas'
    // local units (centred on its transform) on a world-space canvas.
    Rect rect() const;
    // The nearest canvas above (or on) this element; null outside any canvas.
    Canvas* canvas() const;

    // Where a screen point falls in the space of rect(); false when it cannot (a world-space
    // canvas seen edge-on or from behind, or no camera).
    bool ScreenPointToRectPoint(const Vector2& screenPoint, Vector2& rectPoint) const;
    // Whether a screen point lies inside rect().
    bool Contains(const Vector2& screenPoint) const;

    // Lays the element out inside a given rectangle of the parent, scale units-to-pixels.
    Rect RectIn(const Rect& parentRect, float scale) const;
};

}  // namespace engine::ui
