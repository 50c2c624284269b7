#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"

class CardSlider;

// Turns horizontal drags over an area into selection moves of a carousel: a pointer moving
// right goes toward the previous card, moving left toward the next.
class ScrollControl : public engine::Component {
public:
    // The carousel it moves.
    engine::Ref<CardSlider> cardSlider;
    // Drag gain.
    float speed = 1.0f;
    // True: one step per drag, decided on release. False: a step whenever the drag since the
    // last step has gone far enough.
    bool clamp = false;
    // Drag units per pixel: screen width / 1080 x 0.01, set at start.
    float controlSpeed = 0.0f;
    // The drag accumulated since the last step, in card steps.
    float value = 0.0f;
    // The drag area (its own rectangle).
    engine::Ref<engine::ui::RectTransform> rect;
    // The pointer position at the last drag step, in pixels.
    engine::Vector2 initPos;
    // The area lies on a world-space canvas; the canvas' camera (the main camera unless set)
    // maps the pointer onto it.
    bool canvasWorldSpace = false;

    // A drag that began inside the area is in progress.
    bool isControl() const { return isControl_; }

    void Start() override;
    void Update() override;

    // Whether the primary pointer lies inside the given rectangle.
    bool InsideRect(const engine::ui::RectTransform& content) const;

private:
    // Selects the card at the integer part of (step + current), kept within 0..n.
    void StepSlider(float step);

    bool isControl_ = false;
};
