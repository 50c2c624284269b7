#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

using RectTransformTest = UiFixture;

struct LayoutCase {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsInsideTheScreen) {
    // Screen 1000 x 500.
    const LayoutCase cases[] = {
        // Centred, 200 x 100, pivot in the middle.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 200, 200, 100}},
        // Same, moved right and up.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, -20}, {200, 100}, {450, 180, 200, 100}},
        // Pivot at the top-right corner: the rectangle hangs left and down from the centre.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {200, 100}, {300, 150, 200, 100}},
        // Anchored to the top-left corner.
        {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {10, 440, 100, 50}},
        // Stretched over the whole screen with a 20-unit margin.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 960, 460}},
        // Stretched across the bottom strip, 80 high.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1000, 80}},
    };
    auto& object = GameObject::Create("Panel", &canvasObject->transform());
    auto& rt = object.AddComponent<RectTransform>();
    for (const LayoutCase& c : cases) {
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        EXPECT_EQ(rt.rect(), c.expected) << "pivot " << c.pivot << " anchors " << c.anchorMin << ".." << c.anchorMax;
    }
}

TEST_F(RectTransformTest, ChildLaysOutInItsParentAndScalesWithTheCanvas) {
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.referenceResolution = {500, 250};  // two pixels per unit on 1000 x 500
    auto& panel = Element("Panel", 100, 50, 200, 100);
    auto& child = Element("Child", 10, 20, 30, 40, &panel);
    EXPECT_EQ(panel.GetComponent<RectTransform>()->rect(), (Rect{200, 100, 400, 200}));
    EXPECT_EQ(child.GetComponent<RectTransform>()->rect(), (Rect{220, 140, 60, 80}));

    // A stretched child follows its parent's size, not the screen's.
    auto& fill = GameObject::Create("Fill", &panel.transform());
    auto& rt = fill.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0.5f, 1};
    rt.sizeDelta = {0, 0};
    EXPECT_EQ(rt.rect(), (Rect{200, 100, 200, 200}));

    // Objects without a rectangle in between do not break the chain.
    auto& group = GameObject::Create("Group", &panel.transform());
    auto& inner = Element("Inner", 0, 0, 10, 10, &group);
    EXPECT_EQ(inner.GetComponent<RectTransform>()->rect(), (Rect{200, 100, 20, 20}));
}

TEST_F(RectTransformTest, LocalOffsetAndScaleMoveAndGrowAboutThePivot) {
    // A carousel moves its cards by local position and scale: layout and hit tests follow.
    auto& card = Element("Card", 0, 0, 100, 50);
    auto& rt = *card.GetComponent<RectTransform>();
    rt.pivot = {0.5f, 0.5f};
    const Rect still = rt.rect();
    card.transform().SetLocalPosition({30, -10, 0});
    card.transform().SetLocalScale({0.5f, 0.5f, 1});
    const Rect moved = rt.rect();
    EXPECT_FLOAT_EQ(moved.width, still.width * 0.5f);
    EXPECT_FLOAT_EQ(moved.height, still.height * 0.5f);
    EXPECT_FLOAT_EQ(moved.center().x, still.center().x + 30);
    EXPECT_FLOAT_EQ(moved.center().y, still.center().y - 10);
    EXPECT_TRUE(rt.Contains(moved.center()));
    EXPECT_FALSE(rt.Contains(Vector2{still.xMin() + 1, still.yMin() + 1}));
}

TEST_F(RectTransformTest, ContainsIncludesTheMinimumEdgeOnly) {
    auto& rt = *Element("Box", 100, 100, 50, 50).GetComponent<RectTransform>();
    EXPECT_TRUE(rt.Contains({100, 100}));
    EXPECT_TRUE(rt.Contains({149.9f, 149.9f}));
    EXPECT_FALSE(rt.Contains({150, 120}));
    EXPECT_FALSE(rt.Contains({99.9f, 120}));
}

TEST_F(RectTransformTest, WorldSpaceCanvasIsPickedThroughTheCamera) {
    auto& cameraObject = GameObject::Create("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    engine.Step(0.02f);

    auto& worldObject = GameObject::Create("WorldCanvas");
    worldObject.transform().SetPosition({0, 0, 10});
    auto& world = worldObject.AddComponent<Canvas>();
    world.worldSpace = true;
    world.size = {4, 4};
    auto& card = GameObject::Create("Card", &worldObject.transform());
    auto& rt = card.AddComponent<RectTransform>();
    rt.sizeDelta = {2, 2};  // centred, from -1 to 1 in canvas units

    EXPECT_EQ(rt.rect(), (Rect{-1, -1, 2, 2}));
    // The screen centre looks straight at the canvas centre.
    EXPECT_TRUE(rt.Contains({500, 250}));
    // A corner of the screen looks far off the card.
    EXPECT_FALSE(rt.Contains({5, 5}));
    // Behind the camera the card cannot be hit.
    worldObject.transform().SetPosition({0, 0, -10});
    EXPECT_FALSE(rt.Contains({500, 250}));
}

}  // namespace
