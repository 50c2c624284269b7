#pragma once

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

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    void Set(float value, bool notify);
    void FollowPointer(const Vector2& screenPoint);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace engine::ui
