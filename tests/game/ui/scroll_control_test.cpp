#include "game/ui/scroll_control.h"

#include <vector>

#include "engine/camera/camera.h"
#include "engine/ui/canvas.h"
#include "game/ui/card_slider.h"
#include "tests/game/ui/carousel.h"
#include "tests/game/ui/widget_fixture.h"

using namespace engine;

namespace {

// Six cards and a drag area over the lower half of the screen (y < 960).
class ScrollControlTest : public WidgetTest {
protected:
    void Build(int screenWidth, bool clamp, int selected) {
        Open(screenWidth, 1920);
        c = Carousel::Make(6);
        GameObject& area = Element("DragArea", 0, 0, static_cast<float>(screenWidth), 960);
        scroll = &area.AddComponent<ScrollControl>();
        scroll->cardSlider = c.slider;
        scroll->clamp = clamp;
        Frame();
        c.slider->SetCardIndex(selected);
    }

    Carousel c;
    ScrollControl* scroll = nullptr;
};

TEST_F(ScrollControlTest, OneStepPerDragDecidedOnRelease) {
    const struct {
        int screenWidth;
        float dx;
        int expected;
    } cases[] = {
        {1080, 30.0f, 2},    // value -0.3: any drag right goes back one
        {1080, -30.0f, 3},   // value 0.3 is not yet a step forward
        {1080, -150.0f, 4},  // past 100 pixels: the next card
        {1080, 400.0f, 2},   // never more than one step
        {2160, 15.0f, 2},    // twice the pixels per unit on a screen twice as wide
        {2160, -15.0f, 3},
        {2160, -110.0f, 4},
    };
    for (const auto& test : cases) {
        Build(test.screenWidth, true, 3);
        int changes = 0;
        c.slider->onCardChange.AddListener([&changes](Transform&) { ++changes; });
        DragX({500, 400}, test.dx, 5.0f);
        EXPECT_EQ(c.slider->CardIndex(), test.expected) << test.screenWidth << " " << test.dx;
        // The card is laid out again even when it stays.
        EXPECT_EQ(changes, 1) << test.dx;
        EXPECT_TRUE(c.slider->isAnim);
        EXPECT_FALSE(scroll->isControl());
        EXPECT_EQ(scroll->value, 0.0f);
    }
}

TEST_F(ScrollControlTest, ValueIsHeldWithinOneStepWhileDragging) {
    Build(1080, true, 3);
    Press({500, 400});
    EXPECT_TRUE(scroll->isControl());
    MoveTo({300, 400});
    EXPECT_FLOAT_EQ(scroll->value, 1.0f);
    MoveTo({350, 400});
    EXPECT_FLOAT_EQ(scroll->value, 0.5f);
    EXPECT_EQ(c.slider->CardIndex(), 3);
    Release({350, 400});
    EXPECT_EQ(c.slider->CardIndex(), 3);
}

TEST_F(ScrollControlTest, ContinuousDragStepsEveryTwoHundredPixels) {
    Build(1080, false, 0);
    // A slow drag to the left, 7 pixels a frame, 644 pixels in all.
    Press({900, 400});
    Vector2 at{900, 400};
    std::vector<int> stepsAt;
    for (int moved = 7; moved <= 650; moved += 7) {
        at.x -= 7.0f;
        MoveTo(at);
        if (c.slider->CardIndex() != static_cast<int>(stepsAt.size())) stepsAt.push_back(moved);
    }
    // A step as soon as the drag since the last step passes 200 pixels (29 moves); the rest
    // of that frame's movement is dropped, so each step needs the full distance again.
    EXPECT_EQ(stepsAt, (std::vector<int>{203, 406, 609}));
    EXPECT_EQ(c.slider->CardIndex(), 3);
    Release(at);
    EXPECT_EQ(c.slider->CardIndex(), 3);
    EXPECT_EQ(scroll->value, 0.0f);

    // One fast move of 300 pixels is one step, not one and a half.
    Press({900, 400});
    MoveTo({600, 400});
    EXPECT_EQ(c.slider->CardIndex(), 4);
    EXPECT_EQ(scroll->value, 0.0f);
    Release({600, 400});
}

TEST_F(ScrollControlTest, DraggingPastEitherEndChangesNothing) {
    Build(1080, false, 5);
    DragX({900, 400}, -300.0f);
    EXPECT_EQ(c.slider->CardIndex(), 5);
    Build(1080, false, 0);
    DragX({100, 400}, 300.0f);
    EXPECT_EQ(c.slider->CardIndex(), 0);
    Build(1080, true, 0);
    DragX({100, 400}, 300.0f);
    EXPECT_EQ(c.slider->CardIndex(), 0);
}

TEST_F(ScrollControlTest, PressOutsideTheAreaDoesNothing) {
    Build(1080, true, 3);
    Press({500, 1500});
    MoveTo({500, 400});  // into the area
    MoveTo({300, 400});
    EXPECT_FALSE(scroll->isControl());
    EXPECT_EQ(scroll->value, 0.0f);
    Release({300, 400});
    EXPECT_EQ(c.slider->CardIndex(), 3);
    EXPECT_FALSE(c.slider->isAnim);
}

TEST_F(ScrollControlTest, SwitchedOffItIgnoresDrags) {
    Build(1080, true, 3);
    scroll->SetEnabled(false);
    DragX({500, 400}, -150.0f);
    EXPECT_EQ(c.slider->CardIndex(), 3);
    scroll->SetEnabled(true);
    DragX({500, 400}, -150.0f);
    EXPECT_EQ(c.slider->CardIndex(), 4);
}

TEST_F(ScrollControlTest, FirstFingerDrives) {
    Build(1080, true, 3);
    Input::InjectTouch(0, TouchPhase::Began, {500, 400});
    Frame();
    EXPECT_TRUE(scroll->isControl());
    // A second finger elsewhere does not count.
    Input::InjectTouch(1, TouchPhase::Began, {100, 1500});
    Input::InjectTouch(0, TouchPhase::Moved, {540, 400});
    Frame();
    Input::InjectTouch(1, TouchPhase::Moved, {900, 1500});
    Frame();
    EXPECT_FLOAT_EQ(scroll->value, -0.4f);
    Input::InjectTouch(0, TouchPhase::Ended, {540, 400});
    Frame();
    EXPECT_EQ(c.slider->CardIndex(), 2);
    Input::InjectTouch(1, TouchPhase::Ended, {900, 1500});
    Frame();
}

TEST_F(ScrollControlTest, AreaOnAWorldSpaceCanvasIsHitThroughTheMainCamera) {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    // A 4 x 4 panel 10 units in front of the camera: it covers the middle of the screen only.
    GameObject& panel = GameObject::Create("WorldCanvas");
    panel.transform().SetPosition({0, 0, 10});
    auto& canvas = panel.AddComponent<ui::Canvas>();
    canvas.worldSpace = true;
    canvas.size = {4, 4};
    GameObject& areaObject = GameObject::Create("DragArea", &panel.transform());
    auto& area = areaObject.AddComponent<ui::RectTransform>();
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.sizeDelta = {0, 0};
    c = Carousel::Make(6);
    scroll = &areaObject.AddComponent<ScrollControl>();
    scroll->cardSlider = c.slider;
    scroll->clamp = true;
    scroll->canvasWorldSpace = true;
    Frame();

    DragX({540, 1800}, -150.0f);  // above the panel
    EXPECT_EQ(c.slider->CardIndex(), 0);
    DragX({540, 960}, -150.0f);
    EXPECT_EQ(c.slider->CardIndex(), 1);
}

}  // namespace
