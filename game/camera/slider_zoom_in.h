#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/slider.h"

// The zoom slider of the build screen: shows 90 minus the main camera's field of view, so that
// moving it right zooms in, and sets the field of view when the player moves it.
class SliderZoomIn : public engine::Component {
public:
    // The slider control on this object, found when the slider starts.
    engine::Ref<engine::ui::Slider> sliderZoom;

    // Slider value := 90 - field of view; the gesture controllers call it after they zoom.
    void ChangeValueSlider();
    // The slider's value-changed handler: field of view := 90 - slider value.
    void OnValueChange();

    void Start() override;
};
