#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Slider::Set(float value, bool notify) {
    if (std::isnan(value)) return;
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    float next = std::clamp(value, low, high);
    if (wholeNumbers_) next = std::clamp(std::round(next), std::ceil(low), std::floor(high));
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue_ == minValue_) return 0.0f;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float share) {
    SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(share, 0.0f, 1.0f));
}

void Slider::SetMinValue(float value) {
    minValue_ = value;
    SetValue(value_);
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool value) {
    wholeNumbers_ = value;
    SetValue(value_);
}

Vector2 Slider::HandleCentre(const Rect& rect) const {
    const float radius = HandleRadius(rect);
    float share = normalizedValue();
    if (Reversed()) share = 1.0f - share;
    if (Horizontal()) {
        const float travel = std::max(0.0f, rect.width - 2.0f * radius);
        return Vector2(rect.xMin() + std::min(radius, rect.width * 0.5f) + travel * share, rect.center().y);
    }
    const float travel = std::max(0.0f, rect.height - 2.0f * radius);
    return Vector2(rect.center().x, rect.yMin() + std::min(radius, rect.height * 0.5f) + travel * share);
}

void Slider::FollowPointer(const Vector2& screenPoint) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    Vector2 point;
    if (!rt || !rt->ScreenPointToRectPoint(screenPoint, point)) return;
    const Rect r = rt->rect();
    // The pointer places the handle's centre, over the same inset range the handle travels.
    const float radius = HandleRadius(r);
    const float length = (Horizontal() ? r.width : r.height) - 2.0f * radius;
    if (length <= 0.0f) return;
    float share = Horizontal() ? (point.x - r.x - radius) / length : (point.y - r.y - radius) / length;
    if (Reversed()) share = 1.0f - share;
    SetNormalizedValue(share);
}

void Slider::OnPointerDown(const PointerEventData& data) { FollowPointer(data.position); }

void Slider::OnDrag(const PointerEventData& data) { FollowPointer(data.position); }

}  // namespace engine::ui
