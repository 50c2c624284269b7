#include "game/race/change_color.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/shell/game_manager.h"

using engine::Color;

namespace {

float ValueOf(const engine::Ref<engine::ui::Slider>& slider) { return slider ? slider->value() : 0.0f; }

void PaintFill(const engine::Ref<engine::ui::Slider>& slider, const Color& color) {
    if (engine::ui::Image* fill = ChangeColor::FillImage(slider.Get())) fill->color = color;
}

}  // namespace

Color ChangeColor::Current() const {
    const GameManager* app = GameManager::Instance.Get();
    return app ? app->CurrentColor() : Color(1.0f, 0.0f, 0.0f, 1.0f);
}

engine::ui::Image* ChangeColor::Preview() const {
    engine::GameObject* panel = panelChangeColor.Get();
    engine::Transform* child = panel ? panel->transform().GetChild(1) : nullptr;
    return child ? child->gameObject().GetComponent<engine::ui::Image>() : nullptr;
}

engine::ui::Image* ChangeColor::FillImage(const engine::ui::Slider* slider) {
    engine::Transform* fill = slider ? slider->transform().Find("Fill") : nullptr;
    return fill ? fill->gameObject().GetComponent<engine::ui::Image>() : nullptr;
}

engine::GameObject* ChangeColor::SliderGroup() const {
    engine::GameObject* panel = panelChangeColor.Get();
    engine::Transform* holder = panel ? panel->transform().GetChild(0) : nullptr;
    engine::Transform* group = holder ? holder->GetChild(0) : nullptr;
    return group ? &group->gameObject() : nullptr;
}

void ChangeColor::ShowCurrent() const {
    const Color current = Current();
    if (auto* own = GetComponent<engine::ui::Image>()) own->color = current;
    if (engine::ui::Image* car = CarColor.Get()) car->color = current;
}

void ChangeColor::Start() { ShowCurrent(); }

void ChangeColor::OnButtonOpenPanel() {
    if (engine::GameObject* panel = panelChangeColor.Get()) panel->SetActive(true);
    const Color current = Current();
    if (engine::ui::Image* preview = Preview()) preview->color = current;
    if (engine::GameObject* group = SliderGroup()) group->SetActive(true);
    if (engine::ui::Slider* r = sliderR.Get()) r->SetValue(current.r);
    if (engine::ui::Slider* g = sliderG.Get()) g->SetValue(current.g);
    if (engine::ui::Slider* b = sliderB.Get()) b->SetValue(current.b);
    if (engine::Component* scroll = contentControl.Get()) scroll->SetEnabled(false);
}

void ChangeColor::OnSliderRChange() {
    PaintFill(sliderR, Color(ValueOf(sliderR), 0.0f, 0.0f, 1.0f));
    GetColorChange();
}

void ChangeColor::OnSliderGChange() {
    PaintFill(sliderG, Color(0.0f, ValueOf(sliderG), 0.0f, 1.0f));
    GetColorChange();
}

void ChangeColor::OnSliderBChange() {
    PaintFill(sliderB, Color(0.0f, 0.0f, ValueOf(sliderB), 1.0f));
    GetColorChange();
}

Color ChangeColor::GetColorChange() {
    const Color chosen(ValueOf(sliderR), ValueOf(sliderG), ValueOf(sliderB), 1.0f);
    if (engine::ui::Image* preview = Preview()) preview->color = chosen;
    return chosen;
}

void ChangeColor::ClosePanel() const {
    if (engine::GameObject* panel = panelChangeColor.Get()) panel->SetActive(false);
    if (engine::Component* scroll = contentControl.Get()) scroll->SetEnabled(true);
}

void ChangeColor::OnButtonApply() {
    if (GameManager* app = GameManager::Instance.Get()) app->SetCurrentColor(GetColorChange());
    ShowCurrent();
    ClosePanel();
}

void ChangeColor::OnButtonCancel() { ClosePanel(); }
