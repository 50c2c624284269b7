// A text field driven the way the platform drives it: keys, typed text, clicks and the clipboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/clipboard.h"
#include "engine/services/text_input.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr float kFrame = 0.02f;

class InputFieldTest : public UiFixture {
protected:
    InputFieldTest() {
        // A 400 x 50 field at the bottom-left corner whose label starts at x = 0; without a
        // renderer every character of the 20-unit font is 10 pixels wide.
        auto& object = Element("Field", 0, 0, 400, 50);
        object.AddComponent<Image>();
        field = &object.AddComponent<InputField>();
        label = &Element("Text", 0, 0, 400, 50, &object).AddComponent<Text>();
        label->fontSize = 20;
        label->richText = false;
        field->textComponent = label;
        engine.Step(kFrame);
    }

    void Frame() { engine.Step(kFrame); }
    void Tap(KeyCode key) {
        Input::InjectKey(key, true);
        Frame();
        Input::InjectKey(key, false);
        Frame();
    }
    void Chord(KeyCode modifier, KeyCode key) {
        Input::InjectKey(modifier, true);
        Frame();
        Tap(key);
        Input::InjectKey(modifier, false);
        Frame();
    }
    void Hold(KeyCode key, float seconds) {
        Input::InjectKey(key, true);
        for (float t = 0.0f; t < seconds; t += kFrame) Frame();
        Input::InjectKey(key, false);
        Frame();
    }
    void Type(const std::string& text) {
        Input::InjectText(text);
        Frame();
    }

    InputField* field = nullptr;
    Text* label = nullptr;
};

// One step of a key sequence.
struct Step {
    enum Kind { Key, Ctrl, Shift, Text, ClickX, HoldKey } kind;
    KeyCode key = KeyCode::None;
    std::string text;
    float value = 0.0f;
};
Step K(KeyCode key) { return {Step::Key, key, {}, 0.0f}; }
Step Ctrl(KeyCode key) { return {Step::Ctrl, key, {}, 0.0f}; }
Step Shift(KeyCode key) { return {Step::Shift, key, {}, 0.0f}; }
Step T(const std::string& text) { return {Step::Text, KeyCode::None, text, 0.0f}; }
Step ClickAt(float x) { return {Step::ClickX, KeyCode::None, {}, x}; }
Step HoldFor(KeyCode key, float seconds) { return {Step::HoldKey, key, {}, seconds}; }

struct Sequence {
    const char* name;
    std::string start;
    std::vector<Step> steps;
    std::string expected;
};

TEST_F(InputFieldTest, KeySequencesEditTheTextAtTheCaret) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    const std::vector<Sequence> table = {
        {"Home then a letter", "hello", {K(KeyCode::Home), T("X")}, "Xhello"},
        {"Home, Right twice", "hello", {K(KeyCode::Home), K(KeyCode::RightArrow), K(KeyCode::RightArrow), T("-")}, "he-llo"},
        {"Left then End", "hello", {K(KeyCode::LeftArrow), K(KeyCode::LeftArrow), K(KeyCode::End), T("!")}, "hello!"},
        {"Ctrl+A then a letter replaces all", "hello", {Ctrl(KeyCode::A), T("b")}, "b"},
        {"Backspace takes a whole accented letter", "h\xC3\xA9llo w\xC3\xB6rld",
         {K(KeyCode::LeftArrow), K(KeyCode::LeftArrow), K(KeyCode::LeftArrow), K(KeyCode::Backspace)}, "h\xC3\xA9llo wrld"},
        {"Delete at the start", "abc", {K(KeyCode::Home), K(KeyCode::Delete)}, "bc"},
        {"a click places the caret", "abcdef", {ClickAt(22.0f), T("Z")}, "abZcdef"},
        {"a click past the end", "abc", {K(KeyCode::Home), ClickAt(300.0f), T("!")}, "abc!"},
        {"Shift+Left selects", "hello", {Shift(KeyCode::LeftArrow), Shift(KeyCode::LeftArrow), T("X")}, "helX"},
        {"copy and paste", "abc", {Ctrl(KeyCode::A), Ctrl(KeyCode::C), K(KeyCode::End), T("-"), Ctrl(KeyCode::V)}, "abc-abc"},
        {"cut", "abc", {Ctrl(KeyCode::A), Ctrl(KeyCode::X), T("z"), Ctrl(KeyCode::V)}, "zabc"},
        {"every printable character", "", {T("ws://10.0.0.2:3000/socket.io/?a=1&b=\xE2\x82\xAC!,'\"")},
         "ws://10.0.0.2:3000/socket.io/?a=1&b=\xE2\x82\xAC!,'\""},
        {"Backspace held for a second repeats", letters, {HoldFor(KeyCode::Backspace, 1.0f)}, letters.substr(0, 26 - 16)},
        {"a short press deletes one", letters, {HoldFor(KeyCode::Backspace, 0.1f)}, letters.substr(0, 25)},
        {"Left held for a second moves far", letters, {HoldFor(KeyCode::LeftArrow, 1.0f), T("|")}, letters.substr(0, 10) + "|" + letters.substr(10)},
    };
    for (const Sequence& sequence : table) {
        field->SetText(sequence.start);
        Click({390, 25});
        ASSERT_TRUE(field->isFocused()) << sequence.name;
        field->SetCaret(field->text().size());
        for (const Step& step : sequence.steps) {
            switch (step.kind) {
                case Step::Key: Tap(step.key); break;
                case Step::Ctrl: Chord(KeyCode::LeftControl, step.key); break;
                case Step::Shift: Chord(KeyCode::LeftShift, step.key); break;
                case Step::Text: Type(step.text); break;
                case Step::ClickX: Click({step.value, 25}); break;
                case Step::HoldKey: Hold(step.key, step.value); break;
            }
        }
        EXPECT_EQ(field->text(), sequence.expected) << sequence.name;
        EXPECT_EQ(label->text, sequence.expected) << sequence.name;
        field->DeactivateInputField();
    }
}

TEST_F(InputFieldTest, PasteDropsControlCharactersAndStopsAtTheLimitBetweenCharacters) {
    field->characterLimit = 5;
    Click({100, 25});
    Clipboard::SetText("a\tb\nc\x7F\xC2\x85\xF0\x9F\x98\x80" "de");
    Chord(KeyCode::LeftControl, KeyCode::V);
    // a, b, c, the emoji and d: five characters; tab, line feed, DEL and NEL are gone.
    EXPECT_EQ(field->text(), "abc\xF0\x9F\x98\x80" "d");
    // Full: typing more changes nothing; over a selection it replaces it.
    Type("x");
    EXPECT_EQ(field->text(), "abc\xF0\x9F\x98\x80" "d");
    Input::InjectKey(KeyCode::LeftShift, true);
    Tap(KeyCode::LeftArrow);
    Tap(KeyCode::LeftArrow);
    Input::InjectKey(KeyCode::LeftShift, false);
    Type("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97");
    // Two characters replaced by the two of three that fit.
    EXPECT_EQ(field->text(), "abc\xE4\xB8\xAD\xE6\x96\x87");
}

TEST_F(InputFieldTest, DigitFieldsKeepTheirFilter) {
    field->contentType = ContentType::IntegerNumber;
    Click({100, 25});
    Type("1a-2 \xD9\xA3");
    EXPECT_EQ(field->text(), "12");
    Tap(KeyCode::Home);
    Type("-");
    EXPECT_EQ(field->text(), "-12");
    Type("-");
    EXPECT_EQ(field->text(), "-12");
}

TEST_F(InputFieldTest, AFocusedFieldOwnsTheKeyboardUntilEscape) {
    EXPECT_FALSE(TextInput::active());
    Click({100, 25});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(TextInput::active());
    // The keys it takes never reach the game.
    for (KeyCode key : {KeyCode::Alpha1, KeyCode::LeftArrow, KeyCode::Return, KeyCode::Escape}) {
        Input::InjectKey(key, true);
        Frame();
        EXPECT_FALSE(Input::GetKeyDown(key)) << static_cast<int>(key);
        EXPECT_FALSE(Input::GetKey(key)) << static_cast<int>(key);
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
        Input::InjectKey(key, false);
        Frame();
        if (key == KeyCode::Return) Click({100, 25});
    }
    // Escape left the field, and the keyboard is the game's again.
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(TextInput::active());
    Input::InjectKey(KeyCode::Alpha1, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha1));
    Input::InjectKey(KeyCode::Alpha1, false);
    // Text typed while no field listens goes nowhere.
    Type("zz");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, ReturnSubmitsAndKeepsTheFocusWhenAskedTo) {
    std::vector<std::string> submitted;
    field->submitKeepsFocus = true;
    field->onSubmit.AddListener([&](const std::string& text) {
        submitted.push_back(text);
        field->SetTextWithoutNotify("");
    });
    Click({100, 25});
    Type("one");
    Tap(KeyCode::Return);
    Type("two");
    Tap(KeyCode::Return);
    EXPECT_EQ(submitted, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(field->isFocused());
}

TEST_F(InputFieldTest, TheInputMethodsCompositionShowsAtTheCaretUntilItIsTyped) {
    Click({100, 25});
    Type("ab");
    Tap(KeyCode::LeftArrow);
    Input::InjectComposition("\xE3\x81\x8B\xE3\x81\xAA", 2);
    Frame();
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(label->text, "a\xE3\x81\x8B\xE3\x81\xAA" "b");
    Input::InjectComposition("", 0);
    Input::InjectText("\xE4\xBB\xAE\xE5\x90\x8D");
    Frame();
    EXPECT_EQ(field->text(), "a\xE4\xBB\xAE\xE5\x90\x8D" "b");
    EXPECT_EQ(label->text, field->text());
}

TEST_F(InputFieldTest, ALongTextScrollsSoTheCaretStaysInTheField) {
    Click({100, 25});
    Type(std::string(60, 'w'));
    // 600 pixels of text in a 400-pixel label: the end shows.
    EXPECT_FLOAT_EQ(field->scroll(), 200.0f);
    Tap(KeyCode::Home);
    EXPECT_FLOAT_EQ(field->scroll(), 0.0f);
    Tap(KeyCode::End);
    // A click lands on the character under it in the scrolled text.
    Click({3, 25});
    Type("|");
    EXPECT_EQ(field->text().find('|'), 20u);
}

}  // namespace

namespace {

// A finger does what a click does: a tap focuses the field, which starts the platform's text
// input (the on-screen keyboard of a phone), and a later tap places the caret.
TEST_F(InputFieldTest, AFingersTapFocusesTheFieldAndPlacesTheCaret) {
    const auto tap = [this](engine::Vector2 at) {
        Input::InjectTouch(1, engine::TouchPhase::Began, at);
        Frame();
        Input::InjectTouch(1, engine::TouchPhase::Ended, at);
        Frame();
    };
    ASSERT_FALSE(field->isFocused());
    tap({390, 25});
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(engine::TextInput::active());
    Type("abcdef");
    tap({22, 25});
    Type("Z");
    EXPECT_EQ(field->text(), "abZcdef");
}

}  // namespace
