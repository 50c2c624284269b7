#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"

// Where an element sits for one screen shape: its anchors, pivot, offset and size, as a
// RectTransform takes them.
struct Spot {
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 position;
    engine::Vector2 size{100.0f, 100.0f};

    // At one anchor point, pivot, offset and size.
    static Spot At(engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size);
    // Covering the parent less margins (left, bottom, right, top), in canvas units.
    static Spot Span(float left, float bottom, float right, float top);
    void ApplyTo(engine::ui::RectTransform& rect) const;
};

// Lays a screen's elements out for the screen's shape, again whenever the window changes
// between portrait (taller than wide) and landscape, so that every scene follows a resize.
class ShapeLayout : public engine::Component {
public:
    struct Entry {
        engine::Ref<engine::ui::RectTransform> rect;
        Spot portrait;
        Spot landscape;
    };
    std::vector<Entry> entries;

    // Adds an element with its two places and lays it out for the current shape at once.
    void Add(engine::ui::RectTransform& rect, const Spot& portrait, const Spot& landscape);

    // Whether the screen is wider than tall.
    static bool Landscape();

    void Awake() override;
    void Update() override;

private:
    void Apply(bool landscape);

    // The shape last laid out for; -1 before the first.
    int shape_ = -1;
};
