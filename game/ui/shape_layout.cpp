#include "game/ui/shape_layout.h"

#include "engine/core/screen.h"

Spot Spot::At(engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 position, engine::Vector2 size) {
    return Spot{anchor, anchor, pivot, position, size};
}

Spot Spot::Span(float left, float bottom, float right, float top) {
    return Spot{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {(left - right) * 0.5f, (bottom - top) * 0.5f}, {-(left + right), -(bottom + top)}};
}

void Spot::ApplyTo(engine::ui::RectTransform& rect) const {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
}

bool ShapeLayout::Landscape() { return engine::Screen::width() > engine::Screen::height(); }

void ShapeLayout::Add(engine::ui::RectTransform& rect, const Spot& portrait, const Spot& landscape) {
    entries.push_back({&rect, portrait, landscape});
    (Landscape() ? landscape : portrait).ApplyTo(rect);
}

void ShapeLayout::Awake() { Update(); }

void ShapeLayout::Update() {
    const bool landscape = Landscape();
    if (shape_ == static_cast<int>(landscape)) return;
    Apply(landscape);
}

void ShapeLayout::Apply(bool landscape) {
    shape_ = static_cast<int>(landscape);
    for (const Entry& entry : entries) {
        if (engine::ui::RectTransform* rect = entry.rect.Get()) (landscape ? entry.landscape : entry.portrait).ApplyTo(*rect);
    }
}
