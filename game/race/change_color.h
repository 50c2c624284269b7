#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Slider;
}  // namespace engine::ui

// The car colour panel of the menu: three channel sliders, a preview, apply and cancel. Sits
// on the colour button, whose own image shows the current car colour.
class ChangeColor : public engine::Component {
public:
    // The panel: its first child holds the slider group (as its first child), its second
    // child is the preview image.
    engine::Ref<engine::GameObject> panelChangeColor;
    // The red, green and blue sliders, 0 to 1. Each one's fill image is the Image on its
    // part named "Fill".
    engine::Ref<engine::ui::Slider> sliderR;
    engine::Ref<engine::ui::Slider> sliderG;
    engine::Ref<engine::ui::Slider> sliderB;
    // A second image showing the current car colour.
    engine::Ref<engine::ui::Image> CarColor;
    // The menu's scroll control, switched off while the panel is open so drags on the panel
    // do not scroll the menu.
    engine::Ref<engine::Component> contentControl;

    void Start() override;

    void OnButtonOpenPanel();
    void OnButtonApply();
    void OnButtonCancel();
    void OnSliderRChange();
    void OnSliderGChange();
    void OnSliderBChange();

    // The colour on the sliders with alpha 1; also paints the preview with it.
    engine::Color GetColorChange();

    engine::ui::Image* Preview() const;
    static engine::ui::Image* FillImage(const engine::ui::Slider* slider);
    engine::GameObject* SliderGroup() const;

private:
    engine::Color Current() const;
    void ShowCurrent() const;
    void ClosePanel() const;
};
