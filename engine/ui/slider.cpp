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

void Slider::FollowPointer(const Vector2& screenPoint) {
    if (!IsInteractable()) return;
    auto* rt = GetComponent<RectTransform>();
    Vector2 point;
    if (!rt || !rt->ScreenPointToRectPoint(screenPoint, point)) return;
    const Rect r = rt->rect();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float length = horizontal ? r.width : r.height;
    if (length <= 0.0f) return;
    float share = horizontal ? (point.x - r.x) / length : (point.y - r.y) / length;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) share = 1.0f - share;
    SetNormalizedValue(share);
}

void Slider::OnPointerDown(const PointerEventData& data) { FollowPointer(data.position); }

void Slider::OnDrag(const PointerEventData& data) { FollowPointer(data.position); }

}  // namespace engine::ui
