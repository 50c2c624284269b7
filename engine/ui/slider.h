#pragma once

#include "engine/math/rect.h"
#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, set by code or by pressing and dragging along the
// slider's rectangle.
class Slider : public Selectable {
public:
    Event<float> onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); listeners hear of real changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The value as a share of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float share);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // Changing the range or the rounding brings the value back into it (and notifies).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool value);

    // The handle's radius as a share of the slider's thickness.
    static constexpr float kHandleRadiusShare = 0.46f;
    // The handle's centre in rect (the slider's rectangle) for the current value. The centre
    // travels the rectangle less one handle radius at each end, so the whole handle lies on
    // the slider and can be grabbed at either end.
    Vector2 HandleCentre(const Rect& rect) const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    bool Horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
    bool Reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
    // The handle radius in rect's units.
    float HandleRadius(const Rect& rect) const { return (Horizontal() ? rect.height : rect.width) * kHandleRadiusShare; }
    void Set(float value, bool notify);
    void FollowPointer(const Vector2& screenPoint);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace engine::ui
