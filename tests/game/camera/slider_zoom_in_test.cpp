#include "game/camera/slider_zoom_in.h"

#include "camera_fixture.h"
#include "engine/ui/slider.h"

namespace {

class SliderZoomInTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        camera_->fieldOfView = 45.0f;
        engine::GameObject& sliderObject = engine::GameObject::Create("Zoom", &canvas_->transform());
        slider_ = &sliderObject.AddComponent<engine::ui::Slider>();
        slider_->SetMinValue(10.0f);
        slider_->SetMaxValue(89.0f);
        zoom_ = &sliderObject.AddComponent<SliderZoomIn>();
        Frame();
    }

    engine::ui::Slider* slider_ = nullptr;
    SliderZoomIn* zoom_ = nullptr;
};

TEST_F(SliderZoomInTest, StartsAtNinetyMinusTheFieldOfView) {
    EXPECT_EQ(zoom_->sliderZoom.Get(), slider_);
    EXPECT_FLOAT_EQ(slider_->value(), 45.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 45.0f);
}

TEST_F(SliderZoomInTest, MovingTheSliderSetsTheFieldOfView) {
    slider_->SetValue(30.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 60.0f);
    // Only the slider's own range bounds it: its maximum gives a field of view of 1.
    slider_->SetValue(200.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 1.0f);
}

TEST_F(SliderZoomInTest, ShowingAZoomDoesNotFeedBackIntoTheFieldOfView) {
    // 85 is outside the slider's range (10 .. 89 shows fields of view 1 .. 80).
    camera_->fieldOfView = 85.0f;
    zoom_->ChangeValueSlider();
    EXPECT_FLOAT_EQ(slider_->value(), 10.0f);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 85.0f);
}

}  // namespace
