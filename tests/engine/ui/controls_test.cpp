#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

using ControlsTest = UiFixture;

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
    auto& groupObject = Element("Tabs", 0, 0, 300, 100);
    auto& group = groupObject.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        auto& object = Element("Tab" + std::to_string(i), 100.0f * i, 0, 100, 100, &groupObject);
        object.AddComponent<Image>();
        auto& toggle = object.AddComponent<Toggle>();
        toggle.SetGroup(&group);
        toggle.onValueChanged.AddListener([&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&toggle);
    }
    Click({50, 50});
    EXPECT_TRUE(toggles[0]->isOn());
    Click({150, 50});
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[2]->isOn());
    EXPECT_EQ(events, (std::vector<std::string>{"0+", "0-", "1+"}));

    // Clicking the one that is on keeps it on.
    Click({150, 50});
    EXPECT_TRUE(toggles[1]->isOn());
    // Unless the group allows none.
    group.allowSwitchOff = true;
    Click({150, 50});
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_FALSE(group.AnyTogglesOn());

    // Turning one on from code also turns the others off.
    toggles[2]->SetIsOn(true);
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{toggles[0]}));

    // Outside a group a toggle flips freely.
    toggles[2]->SetGroup(nullptr);
    toggles[2]->SetIsOn(true);
    EXPECT_TRUE(toggles[0]->isOn());
    Click({250, 50});
    EXPECT_FALSE(toggles[2]->isOn());
}

// A knob at either end lies whole on the slider: a press on its outer half takes it without
// moving it, and a drag from there moves it back along the slider.
TEST_F(ControlsTest, SliderKnobIsGrabbedAtEitherEnd) {
    auto& object = Element("Slider", 100, 0, 400, 50);
    object.AddComponent<Image>();
    auto& slider = object.AddComponent<Slider>();
    const engine::Rect rect(100, 0, 400, 50);
    const float radius = 50 * Slider::kHandleRadiusShare;
    struct End {
        float value;
        float outward;
    };
    for (const End end : {End{1.0f, 1.0f}, End{0.0f, -1.0f}}) {
        slider.SetValue(end.value);
        const engine::Vector2 knob = slider.HandleCentre(rect);
        EXPECT_TRUE(rect.Contains(engine::Vector2(knob.x + end.outward * radius * 0.9f, knob.y))) << end.value;
        const engine::Vector2 grab(knob.x + end.outward * radius * 0.5f, knob.y);
        Press(grab);
        EXPECT_FLOAT_EQ(slider.value(), end.value);
        // The knob's centre follows the pointer over the slider less a radius at each end.
        MoveTo({grab.x - end.outward * 100.0f, grab.y});
        EXPECT_NEAR(slider.value(), (grab.x - end.outward * 100.0f - 100.0f - radius) / (400.0f - 2.0f * radius), 1e-4f);
        Release({grab.x - end.outward * 100.0f, grab.y});
    }
}

TEST_F(ControlsTest, SliderClampsRoundsAndFollowsTheDrag) {
    auto& object = Element("Slider", 100, 0, 400, 50);
    object.AddComponent<Image>();
    auto& slider = object.AddComponent<Slider>();
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider.SetMaxValue(10);
    slider.SetValue(12);
    EXPECT_FLOAT_EQ(slider.value(), 10);
    slider.SetValue(-3);
    EXPECT_FLOAT_EQ(slider.value(), 0);
    slider.SetValue(2.4f);
    EXPECT_FLOAT_EQ(slider.value(), 2.4f);
    slider.SetWholeNumbers(true);
    EXPECT_FLOAT_EQ(slider.value(), 2);
    slider.SetValue(2.6f);
    EXPECT_FLOAT_EQ(slider.value(), 3);
    slider.SetValue(3.2f);  // rounds back to 3: no change, no event
    EXPECT_EQ(heard, (std::vector<float>{10, 0, 2.4f, 2, 3}));
    // A lower maximum pulls the value in.
    slider.SetMaxValue(2);
    EXPECT_FLOAT_EQ(slider.value(), 2);

    slider.SetMaxValue(4);
    heard.clear();
    // A press a quarter along the slider jumps there; dragging moves on; past the end holds at the end.
    Press({200, 25});
    EXPECT_FLOAT_EQ(slider.value(), 1);
    MoveTo({390, 25});
    EXPECT_FLOAT_EQ(slider.value(), 3);  // 2.9 rounded
    MoveTo({900, 25});
    EXPECT_FLOAT_EQ(slider.value(), 4);
    Release({900, 25});
    EXPECT_EQ(heard, (std::vector<float>{1, 3, 4}));

    slider.interactable = false;
    Press({100, 25});
    Release({100, 25});
    EXPECT_FLOAT_EQ(slider.value(), 4);
}

TEST_F(ControlsTest, IntegerFieldTakesDigitsAndALeadingMinusOnly) {
    auto& object = Element("Width", 0, 0, 200, 50);
    object.AddComponent<Image>();
    auto& field = object.AddComponent<InputField>();
    auto& hintObject = Element("Placeholder", 0, 0, 200, 50, &object);
    auto& hint = hintObject.AddComponent<Text>();
    hint.text = "Width";
    auto& shown = Element("Text", 0, 0, 200, 50, &object).AddComponent<Text>();
    field.placeholder = &hint;
    field.textComponent = &shown;
    field.contentType = ContentType::IntegerNumber;
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    engine.Step(0.02f);
    EXPECT_TRUE(hint.enabled());

    const std::pair<const char*, const char*> table[] = {
        {"12", "12"}, {"-7", "-7"}, {"1-2", "12"}, {"--5", "-5"}, {"abc", ""}, {"4x2", "42"}, {" 8 ", "8"}, {"", ""},
    };
    for (const auto& [typed, expected] : table) {
        field.SubmitText(typed);
        EXPECT_EQ(field.text(), expected) << typed;
    }
    EXPECT_EQ(ends.size(), std::size(table));

    // Typing with the keyboard after a click on the field.
    field.SetText("");
    changes.clear();
    ends.clear();
    Click({100, 25});
    ASSERT_TRUE(field.isFocused());
    // Keys come with the text they type, as the platform sends them.
    Input::InjectKey(KeyCode::Alpha3, true);
    Input::InjectText("3");
    Input::InjectKey(KeyCode::A, true);
    Input::InjectText("a");
    engine.Step(0.02f);
    Input::InjectKey(KeyCode::Alpha3, false);
    Input::InjectKey(KeyCode::A, false);
    Input::InjectKey(KeyCode::Alpha0, true);
    Input::InjectText("0");
    engine.Step(0.02f);
    EXPECT_EQ(field.text(), "30");
    EXPECT_EQ(shown.text, "30");
    EXPECT_FALSE(hint.enabled());
    Input::InjectKey(KeyCode::Alpha0, false);
    Input::InjectKey(KeyCode::Backspace, true);
    engine.Step(0.02f);
    EXPECT_EQ(field.text(), "3");
    EXPECT_EQ(changes, (std::vector<std::string>{"3", "30", "3"}));
    EXPECT_TRUE(ends.empty());
    // Clicking elsewhere ends the edit.
    Click({800, 400});
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"3"}));

    // A text field takes anything printable.
    field.contentType = ContentType::Standard;
    field.SetText("Track 1!");
    EXPECT_EQ(field.text(), "Track 1!");
    field.characterLimit = 3;
    field.SetText("abcdef");
    EXPECT_EQ(field.text(), "abc");
}

}  // namespace
