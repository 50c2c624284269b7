#include "game/camera/slider_zoom_in.h"

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"

void SliderZoomIn::Start() {
    sliderZoom = GetComponent<engine::ui::Slider>();
    engine::ui::Slider* slider = sliderZoom.Get();
    if (!slider) return;
    slider->onValueChanged.AddListener([self = engine::Ref<SliderZoomIn>(this)](float) {
        if (SliderZoomIn* zoom = self.Get()) zoom->OnValueChange();
    });
    ChangeValueSlider();
}

void SliderZoomIn::ChangeValueSlider() {
    engine::ui::Slider* slider = sliderZoom.Get();
    engine::Camera* cam = engine::Camera::main();
    if (!slider || !cam) return;
    // Showing the controllers' zoom must not feed back into the field of view: the slider's
    // range would clamp it, and 90 - (90 - v) does not always give v back in floats.
    slider->SetValueWithoutNotify(90.0f - cam->fieldOfView);
}

void SliderZoomIn::OnValueChange() {
    engine::ui::Slider* slider = sliderZoom.Get();
    engine::Camera* cam = engine::Camera::main();
    // The slider's own range bounds the value; nothing is clamped here.
    if (slider && cam) cam->fieldOfView = 90.0f - slider->value();
}
