#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

class EventSystemTest : public UiFixture {
protected:
    // A button with a raycast-target image, counting its clicks.
    Button& MakeButton(const std::string& name, float x, float y, float w, float h, int& clicks, GameObject* parent = nullptr) {
        auto& object = Element(name, x, y, w, h, parent);
        object.AddComponent<Image>();
        auto& button = object.AddComponent<Button>();
        button.onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }
};

// Records what the event system sends, as a custom game widget would receive it.
class Recorder : public Component, public PointerHandler {
public:
    void OnPointerDown(const PointerEventData& d) override { log += "down "; last = d; }
    void OnPointerUp(const PointerEventData& d) override { log += "up "; last = d; }
    void OnPointerClick(const PointerEventData& d) override { log += "click "; last = d; }
    void OnDrag(const PointerEventData& d) override {
        log += "drag ";
        dragged += d.delta;
        last = d;
    }
    std::string log;
    Vector2 dragged;
    PointerEventData last;
};

TEST_F(EventSystemTest, ClickReachesOnlyTheTopmostOfOverlappingButtons) {
    int below = 0, above = 0;
    MakeButton("Below", 100, 100, 200, 200, below);
    MakeButton("Above", 150, 150, 200, 200, above);  // later sibling: on top
    Click({200, 200});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // Where only the lower one lies, it gets the click.
    Click({120, 120});
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
}

TEST_F(EventSystemTest, HigherSortingOrderWinsOverSiblingOrder) {
    int front = 0, back = 0;
    auto& overlay = GameObject::Create("Overlay");
    overlay.AddComponent<Canvas>().sortingOrder = 5;
    MakeButton("Front", 0, 0, 300, 300, front, &overlay);
    MakeButton("Back", 0, 0, 300, 300, back);  // on the first canvas (order 0)
    Click({100, 100});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
}

TEST_F(EventSystemTest, ChildTextPassesTheClickToItsButton) {
    int clicks = 0;
    auto& button = MakeButton("Button", 100, 100, 200, 80, clicks);
    auto& label = Element("Label", 0, 0, 200, 80, &button.gameObject());
    label.AddComponent<Text>().text = "Play";
    Click({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressThenReleaseElsewhereIsNoClick) {
    int a = 0, b = 0;
    MakeButton("A", 0, 0, 100, 100, a);
    MakeButton("B", 200, 0, 100, 100, b);
    Press({50, 50});
    Release({600, 400});
    Press({50, 50});
    Release({250, 50});  // over another button
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Leaving and coming back before the release still clicks.
    Press({50, 50});
    MoveTo({600, 400});
    Release({60, 60});
    EXPECT_EQ(a, 1);
}

TEST_F(EventSystemTest, DisabledInactiveAndBlockedButtonsGetNothing) {
    int clicks = 0;
    auto& button = MakeButton("Button", 0, 0, 100, 100, clicks);
    button.interactable = false;
    Click({50, 50});
    EXPECT_EQ(clicks, 0);

    button.interactable = true;
    button.gameObject().SetActive(false);
    Click({50, 50});
    EXPECT_EQ(clicks, 0);

    button.gameObject().SetActive(true);
    button.SetEnabled(false);
    Click({50, 50});
    EXPECT_EQ(clicks, 0);

    button.SetEnabled(true);
    canvasObject->SetActive(false);
    Click({50, 50});
    EXPECT_EQ(clicks, 0);
    canvasObject->SetActive(true);
    Click({50, 50});
    EXPECT_EQ(clicks, 1);

    // A plain image above blocks it; without raycastTarget it lets the pointer through.
    auto& cover = Element("Cover", 0, 0, 500, 500);
    auto& image = cover.AddComponent<Image>();
    Click({50, 50});
    EXPECT_EQ(clicks, 1);
    image.raycastTarget = false;
    Click({50, 50});
    EXPECT_EQ(clicks, 2);

    // A disabled button above keeps blocking with its graphic.
    int upper = 0;
    MakeButton("Upper", 0, 0, 100, 100, upper).interactable = false;
    Click({50, 50});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(upper, 0);
}

TEST_F(EventSystemTest, ControlWithoutGraphicIsSkippedWhenNotInteractable) {
    int below = 0, above = 0;
    MakeButton("Below", 0, 0, 100, 100, below);
    auto& bare = Element("Bare", 0, 0, 100, 100);
    auto& button = bare.AddComponent<Button>();
    button.onClick.AddListener([&] { ++above; });
    Click({50, 50});
    EXPECT_EQ(above, 1);
    button.interactable = false;
    Click({50, 50});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
}

TEST_F(EventSystemTest, TouchesDriveTheSameEventsAndDragDeltas) {
    auto& area = Element("Area", 0, 0, 400, 400);
    area.AddComponent<Image>();
    auto& recorder = area.AddComponent<Recorder>();
    Input::InjectTouch(0, TouchPhase::Began, {100, 100});
    engine.Step(0.02f);
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject());
    EXPECT_EQ(EventSystem::current().pressedObject(), &area);
    Input::InjectTouch(0, TouchPhase::Moved, {130, 90});
    engine.Step(0.02f);
    engine.Step(0.02f);  // standing still sends no drag
    Input::InjectTouch(0, TouchPhase::Moved, {700, 90});  // drags go on outside the area
    engine.Step(0.02f);
    Input::InjectTouch(0, TouchPhase::Ended, {700, 90});
    engine.Step(0.02f);
    EXPECT_EQ(recorder.log, "down drag drag up ");
    EXPECT_EQ(recorder.dragged, (Vector2{600, -10}));
    EXPECT_EQ(recorder.last.pressPosition, (Vector2{100, 100}));
    EXPECT_EQ(recorder.last.pointerId, 0);
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
}

TEST_F(EventSystemTest, PointerOverTellsTheGameWhereTouchesBelong) {
    Element("Panel", 0, 0, 100, 100).AddComponent<Image>();
    Element("NoTarget", 200, 0, 100, 100).AddComponent<Image>().raycastTarget = false;
    MoveTo({50, 50});
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject());
    MoveTo({250, 50});
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
    MoveTo({800, 400});
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
}

TEST_F(EventSystemTest, StillPointerSeesAPanelThatOpensOrClosesUnderIt) {
    GameObject& panel = Element("Panel", 0, 0, 100, 100);
    panel.AddComponent<Image>();
    MoveTo({50, 50});
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject());
    // Frames with no touch and no movement: the answer still follows the interface.
    panel.SetActive(false);
    engine.StepFrames(2, 0.02f);
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
    panel.SetActive(true);
    engine.Step(0.02f);
    EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ListenerDestroyingItsButtonIsSafe) {
    auto& object = Element("Close", 0, 0, 100, 100);
    object.AddComponent<Image>();
    auto& button = object.AddComponent<Button>();
    auto& recorder = object.AddComponent<Recorder>();
    int clicks = 0;
    button.onClick.AddListener([&] {
        ++clicks;
        engine.Destroy(object);
    });
    (void)recorder;
    Click({50, 50});
    engine.Step(0.02f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(canvasObject->transform().childCount(), 0u);
    Click({50, 50});
    EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST_F(EventSystemTest, WorldSpaceCardsAreClickedThroughTheCameraNearestFirst) {
    auto& cameraObject = GameObject::Create("Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    int near = 0, far = 0;
    // The farther card is switched on last, so only the distance can put the near one on top.
    for (auto [z, counter] : {std::pair<float, int*>{5, &near}, std::pair<float, int*>{8, &far}}) {
        auto& cardObject = GameObject::Create("Card");
        cardObject.transform().SetPosition({0, 0, z});
        auto& card = cardObject.AddComponent<Canvas>();
        card.worldSpace = true;
        card.size = {2, 2};
        auto& face = GameObject::Create("Face", &cardObject.transform());
        face.AddComponent<RectTransform>().sizeDelta = {2, 2};
        face.AddComponent<Image>();
        face.AddComponent<Button>().onClick.AddListener([counter] { ++*counter; });
    }
    Click({500, 250});
    EXPECT_EQ(near, 1);
    EXPECT_EQ(far, 0);
    Click({5, 5});
    EXPECT_EQ(near, 1);
    EXPECT_EQ(far, 0);
}

// The event system comes into the frame with the first canvas switched on (after input, which it
// creates first), not with a canvas that is still off.
TEST(CanvasRegistryTest, TheFirstCanvasSwitchedOnBringsTheEventSystemIntoTheFrame) {
    Engine engine;
    GameObject& object = GameObject::Create("Canvas");
    object.SetActive(false);
    object.AddComponent<Canvas>();
    EXPECT_EQ(engine.FindModule<EventSystem>(), nullptr);
    object.SetActive(true);
    EXPECT_NE(engine.FindModule<InputSystem>(), nullptr);
    EXPECT_NE(engine.FindModule<EventSystem>(), nullptr);
}

}  // namespace
