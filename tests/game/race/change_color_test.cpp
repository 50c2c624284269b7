#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "game/race/car_materials.h"
#include "game/race/change_color.h"
#include "engine/ui/slider.h"
#include "race_fixture.h"

using engine::Color;

namespace race_test {
namespace {

// Stands for the menu's scroll control: only whether it is switched on matters here.
class ScrollStandIn : public engine::Component {};

class ChangeColorTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        Frames(1);
        engine::GameObject& button = engine::GameObject::Create("ColorButton");
        button.AddComponent<engine::ui::Image>();
        engine::GameObject& panel = engine::GameObject::Create("ColorPanel");
        engine::GameObject& holder = engine::GameObject::Create("Holder", &panel.transform());
        engine::GameObject& group = engine::GameObject::Create("Sliders", &holder.transform());
        engine::GameObject::Create("Preview", &panel.transform()).AddComponent<engine::ui::Image>();
        panel.SetActive(false);
        group.SetActive(false);

        color_ = &button.AddComponent<ChangeColor>();
        color_->panelChangeColor = &panel;
        engine::ui::Slider* sliders[3];
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& slider = engine::GameObject::Create("Slider", &group.transform());
            sliders[i] = &slider.AddComponent<engine::ui::Slider>();
            engine::GameObject& area = engine::GameObject::Create("FillArea", &slider.transform());
            engine::GameObject::Create("Fill", &area.transform()).AddComponent<engine::ui::Image>();
        }
        color_->sliderR = sliders[0];
        color_->sliderG = sliders[1];
        color_->sliderB = sliders[2];
        sliders[0]->onValueChanged.AddListener([this](float) { color_->OnSliderRChange(); });
        sliders[1]->onValueChanged.AddListener([this](float) { color_->OnSliderGChange(); });
        sliders[2]->onValueChanged.AddListener([this](float) { color_->OnSliderBChange(); });
        color_->CarColor = &engine::GameObject::Create("CarColor").AddComponent<engine::ui::Image>();
        scroll_ = &engine::GameObject::Create("Scroll").AddComponent<ScrollStandIn>();
        color_->contentControl = scroll_;
        app_->SetCurrentColor(Color(0.9f, 0.1f, 0.1f, 1.0f));
        Frames(1);
    }

    Color Preview() const { return color_->Preview()->color; }
    Color Fill(const engine::Ref<engine::ui::Slider>& slider) const { return ChangeColor::FillImage(slider.Get())->color; }

    ChangeColor* color_ = nullptr;
    ScrollStandIn* scroll_ = nullptr;
};

TEST_F(ChangeColorTest, SlidersPreviewTheColourAndApplyStoresIt) {
    EXPECT_EQ(color_->GetComponent<engine::ui::Image>()->color, Color(0.9f, 0.1f, 0.1f, 1.0f));
    color_->OnButtonOpenPanel();
    EXPECT_TRUE(color_->panelChangeColor->activeSelf());
    EXPECT_TRUE(color_->SliderGroup()->activeSelf());
    EXPECT_FALSE(scroll_->enabled());
    EXPECT_EQ(color_->sliderR->value(), 0.9f);

    color_->sliderR->SetValue(0.2f);
    color_->sliderG->SetValue(0.4f);
    color_->sliderB->SetValue(0.6f);
    EXPECT_EQ(Preview(), Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(Fill(color_->sliderR), Color(0.2f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Fill(color_->sliderG), Color(0.0f, 0.4f, 0.0f, 1.0f));
    EXPECT_EQ(Fill(color_->sliderB), Color(0.0f, 0.0f, 0.6f, 1.0f));

    color_->OnButtonApply();
    EXPECT_EQ(app_->CurrentColor(), Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_FLOAT_EQ(engine::SettingsStore::Default().GetFloat("color_g"), 0.4f);
    EXPECT_EQ(color_->GetComponent<engine::ui::Image>()->color, app_->CurrentColor());
    EXPECT_EQ(color_->CarColor->color, app_->CurrentColor());
    EXPECT_FALSE(color_->panelChangeColor->activeSelf());
    EXPECT_TRUE(scroll_->enabled());
}

TEST_F(ChangeColorTest, CancelKeepsTheColourAndReopeningResetsTheSliders) {
    color_->OnButtonOpenPanel();
    color_->sliderB->SetValue(0.7f);
    color_->OnButtonCancel();
    EXPECT_EQ(app_->CurrentColor(), Color(0.9f, 0.1f, 0.1f, 1.0f));
    EXPECT_FLOAT_EQ(engine::SettingsStore::Default().GetFloat("color_b"), 0.1f);
    EXPECT_TRUE(scroll_->enabled());
    EXPECT_EQ(color_->sliderB->value(), 0.7f);

    color_->OnButtonOpenPanel();
    EXPECT_EQ(color_->sliderB->value(), 0.1f);
    EXPECT_EQ(Preview(), Color(0.9f, 0.1f, 0.1f, 1.0f));
}

TEST_F(RaceTest, PaintGoesOnMaterialsNamedPaintOfThisCarAlone) {
    engine::GameObject& car = engine::GameObject::Create("Car");
    auto& renderer = car.AddComponent<engine::MeshRenderer>();
    std::vector<std::shared_ptr<engine::Material>> shared;
    for (const char* name : {"CarPaint", "paint", "Window", "PaintStripe"}) {
        shared.push_back(std::make_shared<engine::Material>(name, Color::white()));
    }
    renderer.sharedMaterials = shared;
    auto& paint = car.AddComponent<CarMaterials>();
    paint.body = {&renderer};
    const Color blue(0.0f, 0.0f, 1.0f, 1.0f);
    paint.SetColor(blue);

    const auto& own = renderer.materials();
    EXPECT_EQ(own[0]->color, blue);
    EXPECT_EQ(own[1]->color, Color::white());
    EXPECT_EQ(own[2]->color, Color::white());
    EXPECT_EQ(own[3]->color, blue);
    // The template's shared materials, and so every other car, keep their colour.
    for (const auto& material : shared) EXPECT_EQ(material->color, Color::white());
}

}  // namespace
}  // namespace race_test
