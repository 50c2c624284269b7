#include "game/shell/load_start_menu_ui.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/game_manager.h"
#include "tests/game/shell/shell_fixture.h"

using namespace engine;

namespace {

// The menu's two number fields (width on the left, height on the right of the screen's lower
// half), their range labels and the app state, as the menu scene builds them.
class StartMenuTest : public ShellTest {
protected:
    void Open() {
        manager = &GameObject::Create("GameManager").AddComponent<GameManager>();
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<ui::Canvas>();
        GameObject& menuObject = GameObject::Create("StartMenu", &canvas.transform());
        menu = &menuObject.AddComponent<LoadStartMenuUI>();
        width = &Field(canvas, "Width", 0.0f);
        height = &Field(canvas, "Height", 540.0f);
        menu->texteditWidth = width;
        menu->texteditHeight = height;
        menu->clampWith = &GameObject::Create("ClampWidth", &canvas.transform()).AddComponent<ui::Text>();
        menu->clampHeight = &GameObject::Create("ClampHeight", &canvas.transform()).AddComponent<ui::Text>();
        width->onEndEdit.AddListener([this](const std::string&) { menu->OnChangeEditWith(); });
        height->onEndEdit.AddListener([this](const std::string&) { menu->OnChangeEditHeight(); });
        engine().Step(0.02f);
    }

    ui::InputField& Field(GameObject& canvas, const std::string& name, float x) {
        GameObject& object = GameObject::Create(name, &canvas.transform());
        auto& rt = object.AddComponent<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0, 0};
        rt.anchoredPosition = {x, 0};
        rt.sizeDelta = {540, 200};
        object.AddComponent<ui::Image>();
        auto& field = object.AddComponent<ui::InputField>();
        field.contentType = ui::ContentType::IntegerNumber;
        field.textComponent = &GameObject::Create("Text", &object.transform()).AddComponent<ui::Text>();
        field.placeholder = &GameObject::Create("Placeholder", &object.transform()).AddComponent<ui::Text>();
        return field;
    }

    static int Stored(const char* key) { return SettingsStore::Default().GetInt(key, -999); }

    GameManager* manager = nullptr;
    LoadStartMenuUI* menu = nullptr;
    ui::InputField* width = nullptr;
    ui::InputField* height = nullptr;
};

TEST_F(StartMenuTest, OpeningShowsRangesAndTheStoredSize) {
    SettingsStore::Default().SetInt("current_xz", 12);
    SettingsStore::Default().SetInt("current_y", 2);
    Open();
    EXPECT_EQ(menu->clampWith->text, "4 - 20");
    EXPECT_EQ(menu->clampHeight->text, "1 - 3");
    EXPECT_EQ(width->placeholder->text, "12");
    EXPECT_EQ(height->placeholder->text, "2");
    EXPECT_EQ(manager->CurrentXZ(), 12);
    EXPECT_EQ(manager->CurrentY(), 2);
}

TEST_F(StartMenuTest, FirstOpeningShowsTheDefaults) {
    Open();
    EXPECT_EQ(width->placeholder->text, "4");
    EXPECT_EQ(height->placeholder->text, "1");
}

TEST_F(StartMenuTest, WidthIsEvenAndWithinRange) {
    Open();
    const struct {
        int maximum;
        const char* typed;
        int expected;
    } cases[] = {
        {20, "5", 4}, {20, "7", 6}, {20, "21", 20}, {20, "3", 4}, {20, "0", 4},
        {20, "-7", 4}, {20, "18", 18}, {20, "007", 6}, {15, "30", 14}, {15, "15", 14},
    };
    for (const auto& test : cases) {
        manager->maxSizeXZ = test.maximum;
        width->SubmitText(test.typed);
        EXPECT_EQ(width->text(), std::to_string(test.expected)) << test.typed;
        EXPECT_EQ(manager->CurrentXZ(), test.expected) << test.typed;
        EXPECT_EQ(Stored("current_xz"), test.expected) << test.typed;
    }
}

TEST_F(StartMenuTest, HeightIsWithinRange) {
    Open();
    const struct {
        const char* typed;
        int expected;
    } cases[] = {{"0", 1}, {"-2", 1}, {"5", 3}, {"2", 2}, {"3", 3}, {"1", 1}};
    for (const auto& test : cases) {
        height->SubmitText(test.typed);
        EXPECT_EQ(height->text(), std::to_string(test.expected)) << test.typed;
        EXPECT_EQ(manager->CurrentY(), test.expected) << test.typed;
        EXPECT_EQ(Stored("current_y"), test.expected) << test.typed;
    }
}

TEST_F(StartMenuTest, TypedWidthIsTakenOverWhenTheEditEnds) {
    Open();
    // Tap the width field, type 1 and 3, press Return.
    Input::InjectPointerMove({270, 100});
    Input::InjectMouseButton(0, true);
    engine().Step(0.02f);
    Input::InjectMouseButton(0, false);
    engine().Step(0.02f);
    ASSERT_TRUE(width->isFocused());
    for (KeyCode key : {KeyCode::Alpha1, KeyCode::Alpha3}) {
        Input::InjectKey(key, true);
        Input::InjectText(std::string(1, static_cast<char>('0' + static_cast<int>(key) - static_cast<int>(KeyCode::Alpha0))));
        engine().Step(0.02f);
        Input::InjectKey(key, false);
        engine().Step(0.02f);
    }
    EXPECT_EQ(manager->CurrentXZ(), 4);  // nothing taken over while typing
    Input::InjectKey(KeyCode::Return, true);
    engine().Step(0.02f);
    EXPECT_EQ(width->text(), "12");
    EXPECT_EQ(manager->CurrentXZ(), 12);

    // The next app state reads it back.
    RestartSettings();
    GameManager& next = GameObject::Create("NextGameManager").AddComponent<GameManager>();
    next.LoadCurrentValueSize();
    EXPECT_EQ(next.CurrentXZ(), 12);
}

TEST_F(StartMenuTest, EmptyOrNonNumericTextIsIgnored) {
    Open();
    width->SubmitText("8");
    height->SubmitText("2");

    width->SubmitText("");
    height->SubmitText("");
    EXPECT_EQ(manager->CurrentXZ(), 8);
    EXPECT_EQ(manager->CurrentY(), 2);
    // An emptied field shows the size in use, not the one it opened with.
    EXPECT_EQ(width->placeholder->text, "8");
    EXPECT_EQ(height->placeholder->text, "2");

    // A lone sign, and a number too long for an int, are not integers: the field keeps the
    // text and nothing is stored.
    for (const char* text : {"-", "99999999999"}) {
        width->SubmitText(text);
        height->SubmitText(text);
        EXPECT_EQ(width->text(), text);
        EXPECT_EQ(height->text(), text);
        EXPECT_EQ(manager->CurrentXZ(), 8);
        EXPECT_EQ(manager->CurrentY(), 2);
        EXPECT_EQ(Stored("current_xz"), 8);
        EXPECT_EQ(Stored("current_y"), 2);
    }
    width->contentType = ui::ContentType::Standard;
    width->SubmitText("12a");
    EXPECT_EQ(width->text(), "12a");
    EXPECT_EQ(Stored("current_xz"), 8);
}

}  // namespace
