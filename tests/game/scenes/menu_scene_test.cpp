/*
 * Drives the menu scene, and the game scene reached from it, through injected keys, taps and
 * direct calls, then checks three places for the outcome: the interface elements, the settings
 * store and the app state in GameManager. A test first writes the settings its scene should start
 * with, then opens the scene, acts, and lets frames run before it looks. The default
 * SettingsStore, the engine's input and time scale, and the Instance handles are shared between
 * scenes, so a value set in one scene can be checked in the next. Two parameterised suites reuse
 * the same helpers for the size editors and for the scenes with a way back to the menu.
 */
#include "game/scenes/menu_scene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/race/control_game_ui.h"
#include "game/ui/game_message.h"
#include "game/ui/message_panel.h"
#include "game/ui/stored_settings_notice.h"
#include "game/race/change_color.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "game/ui/scroll_control.h"
#include "tests/game/scenes/app_scenes_fixture.h"

using engine::GameObject;
using engine::Vector2;

namespace {

// The menu and its neighbours, with the waits and typing the menu's editors need.
class MenuSceneTest : public AppScenesTest {
protected:
    MenuSceneTest() : AppScenesTest("menu") {}

    // Frames run between the key going down and coming up, so the press and the release are not
    // lost in the same frame. The frames after the release let its effects settle before the
    // caller checks them.
    void Press(engine::KeyCode key) {
        engine::Input::InjectKey(key, true);
        Frames();
        engine::Input::InjectKey(key, false);
        Frames();
    }

    // A digit key as the platform delivers it: the key, and the character it types.
    void PressDigit(char digit) {
        // The digit keys are counted up from Alpha0, so '7' becomes Alpha0 + 7. Only the
        // characters 0 to 9 are valid here; any other would land on an unrelated key code.
        engine::Input::InjectKey(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + (digit - '0')), true);
        // The character goes in once, along with the key going down and before any frame runs. The
        // release below carries no text, so each call types one digit.
        engine::Input::InjectText(std::string(1, digit));
        Frames();
        engine::Input::InjectKey(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + (digit - '0')), false);
        Frames();
    }

    // Taps a number field, types the digits and ends the edit with Return.
    void TypeNumber(const std::string& field, const std::string& digits) {
        Tap(field);
        // A failed assertion leaves only this helper, not the test that called it: nothing is
        // typed, and the caller carries on to its own checks.
        ASSERT_TRUE(Part<engine::ui::InputField>(field).isFocused()) << field;
        for (char digit : digits) PressDigit(digit);
        Press(engine::KeyCode::Return);
    }
};

TEST_F(MenuSceneTest, TheFirstSceneOpensTheMenu) {
    engine::SceneManager::LoadScene(0);
    Frames();
    // The first scene is still active after the first frames; the menu then has to follow with no
    // input from the test.
    EXPECT_EQ(ActiveScene(), 0);
    ASSERT_TRUE(WaitForScene(GameUtils::MenuIndex));
    ASSERT_NE(GameManager::Instance.Get(), nullptr);
    EXPECT_EQ(GameObject::Find("Splash"), nullptr);
    // The menu opens with the first-start size in the editors and their ranges beside them.
    EXPECT_EQ(Part<engine::ui::Text>("WidthRange").text, "4 - 20");
    EXPECT_EQ(Part<engine::ui::Text>("HeightRange").text, "1 - 3");
    // The current size stands in the placeholder, not in the field's text, so typing starts from
    // an empty field.
    EXPECT_EQ(Part<engine::ui::InputField>("WidthField").placeholder->text, "4");
    EXPECT_EQ(Part<engine::ui::InputField>("HeightField").placeholder->text, "1");
}

// One editor case: the field to tap, the digits to type, the settings key that receives the result
// and the number expected there.
struct TypedSize {
    const char* field;
    const char* typed;
    const char* key;
    int stored;
};

class MenuEditorTest : public MenuSceneTest, public ::testing::WithParamInterface<TypedSize> {};

TEST_P(MenuEditorTest, ATypedNumberIsBroughtIntoRangeAndStored) {
    const TypedSize c = GetParam();
    Open(GameUtils::MenuIndex);
    TypeNumber(c.field, c.typed);
    // The fallback of -1 matches none of the expected numbers, so a value that was never stored
    // fails here.
    EXPECT_EQ(engine::SettingsStore::Default().GetInt(c.key, -1), c.stored);
    EXPECT_EQ(Part<engine::ui::InputField>(c.field).text(), std::to_string(c.stored));
    GameManager& app = *GameManager::Instance.Get();
    // The key picks the getter: "current_xz" reads the width, and any other key is taken as the
    // height.
    EXPECT_EQ(std::string(c.key) == "current_xz" ? app.CurrentXZ() : app.CurrentY(), c.stored);
}

// The width cases show two corrections: 7 lies inside 4 - 20 and still becomes 6, while 21 comes
// back to the upper end, 20. For the height, with its range 1 - 3, 5 drops to 3 and 0 rises to 1.
INSTANTIATE_TEST_SUITE_P(Editors, MenuEditorTest,
                         ::testing::Values(TypedSize{"WidthField", "7", "current_xz", 6}, TypedSize{"WidthField", "21", "current_xz", 20},
                                           TypedSize{"HeightField", "5", "current_y", 3}, TypedSize{"HeightField", "0", "current_y", 1}),
                         [](const ::testing::TestParamInfo<TypedSize>& info) {
                             // Gives names such as WidthField_7. GoogleTest needs them unique and
                             // made of letters, digits and underscores, so a new case must differ
                             // in field or digits.
                             return std::string(info.param.field) + "_" + info.param.typed;
                         });

TEST_F(MenuSceneTest, StartOpensTheGameWithTheChosenSize) {
    Open(GameUtils::MenuIndex);
    TypeNumber("WidthField", "8");
    TypeNumber("HeightField", "2");
    Tap("StartButton");
    // The loading panel covers the menu while the game scene loads.
    GameObject* loading = GameObject::Find("LoadingPanel");
    // The game scene may already be active when Tap returns, and the menu's panel is then gone. It
    // is checked only while the menu is still the active scene.
    if (ActiveScene() == GameUtils::MenuIndex) {
        ASSERT_NE(loading, nullptr);
        EXPECT_TRUE(loading->activeSelf());
    }
    ASSERT_TRUE(WaitForScene(GameUtils::GameIndex));
    GameManager* app = GameManager::Instance.Get();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->CurrentXZ(), 8);
    EXPECT_EQ(app->CurrentY(), 2);
    Frames();
    ASSERT_NE(GridBuild::Instance.Get(), nullptr);
    // The grid's size is not in editor units: a width of 8 gives 0.8, or 0.1 a step, and a height
    // of 2 gives 0.16, or 0.08 a step.
    EXPECT_FLOAT_EQ(GridBuild::Instance->SizeXZ(), 0.8f);
    EXPECT_FLOAT_EQ(GridBuild::Instance->SizeY(), 0.16f);
}

TEST_F(MenuSceneTest, TheMenuOpenedAgainShowsTheStoredSizeWithAFreshAppState) {
    Open(GameUtils::MenuIndex);
    TypeNumber("WidthField", "12");
    GameManager* first = GameManager::Instance.Get();
    Open(GameUtils::MenuIndex);
    ASSERT_NE(GameManager::Instance.Get(), nullptr);
    EXPECT_NE(GameManager::Instance.Get(), first);
    // This is a different GameManager from the one that took the typing, so the 12 has to outlive
    // the first object to show up here.
    EXPECT_EQ(GameManager::Instance->CurrentXZ(), 12);
    EXPECT_EQ(Part<engine::ui::InputField>("WidthField").placeholder->text, "12");
}

TEST_F(MenuSceneTest, TheColourPanelAppliesTheSlidersToTheCarColour) {
    Open(GameUtils::MenuIndex);
    auto& scroll = Part<ScrollControl>("SaveListArea");
    Tap("ColorButton");
    // Find sees only shown objects: the panel is found once it is open.
    GameObject& panel = Named("ColorPanel");
    // The save list must not scroll while the panel lies open over the menu; applying the colour
    // switches it on again below.
    EXPECT_FALSE(scroll.enabled());
    // The sliders start at the current colour, red.
    EXPECT_FLOAT_EQ(Part<engine::ui::Slider>("SliderR").value(), 1.0f);
    Part<engine::ui::Slider>("SliderR").SetValue(0.2f);
    Part<engine::ui::Slider>("SliderG").SetValue(0.4f);
    Part<engine::ui::Slider>("SliderB").SetValue(0.6f);
    const engine::Color preview = Part<engine::ui::Image>("Preview").color;
    EXPECT_FLOAT_EQ(preview.g, 0.4f);
    // The red slider's own swatch shows the pure channel.
    const engine::Color fill = ChangeColor::FillImage(&Part<engine::ui::Slider>("SliderR"))->color;
    // The green slider stands at 0.4 by now, yet this swatch keeps green at 0, so it does not
    // simply copy the preview.
    EXPECT_FLOAT_EQ(fill.r, 0.2f);
    EXPECT_FLOAT_EQ(fill.g, 0.0f);
    Tap("BtnApplyColor");
    // The reference taken while the panel was open is needed here, as a lookup by name would no
    // longer find the hidden panel.
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(scroll.enabled());
    EXPECT_FLOAT_EQ(engine::SettingsStore::Default().GetFloat("color_b", -1.0f), 0.6f);
    EXPECT_FLOAT_EQ(Part<engine::ui::Image>("ColorButton").color.b, 0.6f);
    EXPECT_FLOAT_EQ(Part<engine::ui::Image>("CarColor").color.g, 0.4f);
}

// The panel's tabs show one page each: the sliders or the ready paints, whose swatches move
// the sliders; the panel opens on the sliders again.
TEST_F(MenuSceneTest, TheColourPanelsTabsSwitchItsPagesAndAPresetSetsTheSliders) {
    Open(GameUtils::MenuIndex);
    Tap("ColorButton");
    // Works as a visibility check because Find passes over hidden objects: null means the page is
    // not showing.
    auto shown = [](const char* name) { return GameObject::Find(name) != nullptr; };
    EXPECT_TRUE(shown("SliderGroup"));
    EXPECT_FALSE(shown("Presets"));
    Tap("TabPresets");
    EXPECT_FALSE(shown("SliderGroup"));
    ASSERT_TRUE(shown("Presets"));
    EXPECT_TRUE(Part<engine::ui::Toggle>("TabPresets").isOn());
    EXPECT_FALSE(Part<engine::ui::Toggle>("TabMix").isOn());
    Tap("Preset5");
    // The expected colour is read from the swatch itself, so the test holds if the paints change.
    // It is a copy and stays usable after the presets page is hidden.
    const engine::Color paint = Part<engine::ui::Image>("Preset5").color;
    EXPECT_EQ(Part<engine::ui::Image>("Preview").color, paint);
    Tap("TabMix");
    EXPECT_TRUE(shown("SliderGroup"));
    EXPECT_FALSE(shown("Presets"));
    EXPECT_FLOAT_EQ(Part<engine::ui::Slider>("SliderB").value(), paint.b);
    // Closed on the presets page, the panel opens on the sliders.
    Tap("TabPresets");
    // Applying from the presets page must store the paint just as applying from the sliders does.
    Tap("BtnApplyColor");
    EXPECT_FLOAT_EQ(engine::SettingsStore::Default().GetFloat("color_b", -1.0f), paint.b);
    Tap("ColorButton");
    EXPECT_TRUE(shown("SliderGroup"));
    EXPECT_FALSE(shown("Presets"));
    EXPECT_TRUE(Part<engine::ui::Toggle>("TabMix").isOn());
}

TEST_F(MenuSceneTest, TheColourPanelCancelKeepsTheColour) {
    Open(GameUtils::MenuIndex);
    Tap("ColorRow");
    GameObject& panel = Named("ColorPanel");
    Part<engine::ui::Slider>("SliderG").SetValue(0.9f);
    Tap("BtnCancelColor");
    EXPECT_FALSE(panel.activeSelf());
    // Moving a slider changes only the panel. With no colour stored beforehand, the key must still
    // be missing after Cancel, and the button keeps the green of 0 it started with.
    EXPECT_FALSE(engine::SettingsStore::Default().HasKey("color_g"));
    EXPECT_FLOAT_EQ(Part<engine::ui::Image>("ColorButton").color.g, 0.0f);
}

// Tab goes from field to field, taking over what was typed as Return would.
TEST_F(MenuSceneTest, TabMovesBetweenTheSizeFields) {
    Open(GameUtils::MenuIndex);
    auto& width = Part<engine::ui::InputField>("WidthField");
    auto& height = Part<engine::ui::InputField>("HeightField");
    // With no field focused yet, the first Tab goes to the width. The later ones go on to the
    // height and then round to the width again, each storing the number of the field it leaves.
    Press(engine::KeyCode::Tab);
    ASSERT_TRUE(width.isFocused());
    PressDigit('8');
    Press(engine::KeyCode::Tab);
    EXPECT_FALSE(width.isFocused());
    EXPECT_TRUE(height.isFocused());
    EXPECT_EQ(engine::SettingsStore::Default().GetInt("current_xz", 0), 8);
    PressDigit('2');
    Press(engine::KeyCode::Tab);
    EXPECT_TRUE(width.isFocused());
    EXPECT_EQ(engine::SettingsStore::Default().GetInt("current_y", 0), 2);
}

TEST_F(MenuSceneTest, RestartInThePauseMenuOpensTheGameAfresh) {
    engine::SettingsStore::Default().SetInt("hadTut", 1);
    Open(GameUtils::GameIndex);
    // A weak handle reads as null once the first game's grid is gone.
    engine::Ref<GridBuild> first(GridBuild::Instance.Get());
    Tap("BtnPauseBuild");
    Tap("BtnRestart");
    // Restart loads the scene that is already active, so waiting for its index would succeed at
    // once. The end of the old grid is the sign that the reload happened. The deadline turns a
    // reload that never comes into a failed check instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (first && std::chrono::steady_clock::now() < deadline) {
        Frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames();
    EXPECT_EQ(ActiveScene(), GameUtils::GameIndex);
    EXPECT_FALSE(first);
    EXPECT_NE(GridBuild::Instance.Get(), nullptr);
    // The pause had stopped time, and the time scale belongs to the engine, not to the scene, so
    // the restart has to bring it back to 1.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_NE(GameObject::Find("BtnPauseBuild"), nullptr);
}

// Retry opens the same track again, as it stood when the race started, and stores nothing.
TEST_F(MenuSceneTest, RetryOnTheResultsOpensTheSameTrackAndStoresNothing) {
    engine::SettingsStore::Default().SetInt("hadTut", 1);
    // The menu's app state carries the track over.
    Open(GameUtils::MenuIndex);
    Open(GameUtils::GameIndex);
    Tap("ItemSlot0");
    Tap("BtnApply");
    Frames(2);
    // The number of placed objects and the first offered item are kept as plain values, because
    // the grid and inventory they come from go away with the first scene.
    const std::size_t placed = GridBuild::Instance->PlacedObjects()->childCount();
    const std::string offer = std::to_string(InventoryGame::Instance->randomItemsIndex[0]);
    // The race starts as START starts it (START itself waits for a track joining the gates).
    ControlGameUI::Instance->ButtonStartRace();
    Frames(3);
    // Opens the results directly, so the test does not have to drive a race to its finish.
    ControlGameUI::Instance->OpenCompletePanel();
    Frames();
    engine::Ref<GridBuild> first(GridBuild::Instance.Get());
    Tap("BtnRetry");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (first && std::chrono::steady_clock::now() < deadline) {
        Frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Frames(2);
    // Stops the test if the old grid is still there; the comparisons below would otherwise read
    // the first game and match trivially.
    ASSERT_FALSE(first);
    ASSERT_NE(GridBuild::Instance.Get(), nullptr);
    EXPECT_EQ(GridBuild::Instance->PlacedObjects()->childCount(), placed);
    EXPECT_EQ(std::to_string(InventoryGame::Instance->randomItemsIndex[0]), offer);
    // The track must come back without passing through the saved tracks, so a retry leaves no save
    // behind.
    EXPECT_FALSE(engine::SettingsStore::Default().HasKey("saveTrack"));
    // The build screen is back, with no race running.
    EXPECT_NE(GameObject::Find("BtnStartRace"), nullptr);
}

// A save says so once it is stored.
TEST_F(MenuSceneTest, SavingATrackConfirmsItWithAMessage) {
    engine::SettingsStore::Default().SetInt("hadTut", 1);
    Open(GameUtils::MenuIndex);
    Open(GameUtils::GameIndex);
    Tap("BtnSave");
    // The save may take some frames to reach the store. The loop ends as soon as the key appears
    // and gives up after 30 rounds, leaving the assertion below to report it.
    for (int i = 0; i < 30 && !engine::SettingsStore::Default().HasKey("saveTrack"); ++i) Frames();
    Frames();
    ASSERT_TRUE(engine::SettingsStore::Default().HasKey("saveTrack"));
    GameMessage* messages = GameMessage::instance.Get();
    ASSERT_NE(messages, nullptr);
    bool shown = false;
    for (std::size_t i = 0; i < messages->transform().childCount(); ++i) {
        const auto* panel = messages->transform().GetChild(i)->gameObject().GetComponent<MessagePanel>();
        // A child may lack a MessagePanel, be hidden or have no text, so each is checked before
        // the text is compared. One visible match is enough, whatever other messages are showing.
        if (panel && panel->gameObject().activeInHierarchy() && panel->messageText && panel->messageText->text == "Saved") shown = true;
    }
    EXPECT_TRUE(shown);
}

// A settings file found damaged at start: the menu says so once, and the settings that read
// are there.
TEST_F(MenuSceneTest, DamagedSettingsAreToldOnceInTheMenu) {
    // The path is asked for before the store is reset. The file is then written before anything
    // calls Default() again, so the next store starts from the damaged contents.
    const std::filesystem::path file = engine::SettingsStore::Default().File();
    engine::SettingsStore::ResetDefaultForTests();
    {
        std::ofstream out(file, std::ios::binary);
        // The zero byte is streamed as a single character because a C string would end at it. It
        // falls inside the hadTut entry: current_xz stands complete before it and is read as 12,
        // while hadTut is lost.
        out << R"({"current_xz":{"int":12},"hadTut":{"int":1)" << '\0' << R"(},"saveTrack":{"string":"{}"}})";
    }
    // Counts the matching panels instead of stopping at the first, so a notice shown twice fails
    // as well. With no GameMessage present the count is 0.
    const auto shown = [] {
        int count = 0;
        GameMessage* messages = GameMessage::instance.Get();
        for (std::size_t i = 0; messages && i < messages->transform().childCount(); ++i) {
            const auto* panel = messages->transform().GetChild(i)->gameObject().GetComponent<MessagePanel>();
            if (panel && panel->gameObject().activeInHierarchy() && panel->messageText &&
                panel->messageText->text == StoredSettingsNotice::kText) {
                ++count;
            }
        }
        return count;
    };
    Open(GameUtils::MenuIndex);
    Frames(2);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(engine::SettingsStore::Default().GetInt("current_xz"), 12);
    EXPECT_FALSE(engine::SettingsStore::Default().HasKey("hadTut"));
    // Told once: the menu opened again says nothing.
    Open(GameUtils::MenuIndex);
    Frames(2);
    EXPECT_EQ(shown(), 0);
}

// Deleting a save asks once: the first press only asks, the second deletes.
TEST_F(MenuSceneTest, DeletingASaveAsksOnce) {
    engine::SettingsStore::Default().SetInt("hadTut", 1);
    Open(GameUtils::MenuIndex);
    Open(GameUtils::GameIndex);
    Tap("BtnSave");
    for (int i = 0; i < 30 && !engine::SettingsStore::Default().HasKey("saveTrack"); ++i) Frames();
    Open(GameUtils::MenuIndex);
    Frames(3);
    ASSERT_EQ(Named("SaveCards").transform().childCount(), 1u);
    // Reads the store afresh on each call and counts the entries of the saved JSON. A missing key
    // falls back to "{}", so no saves at all and an emptied list both count as 0.
    auto saves = [] { return nlohmann::json::parse(engine::SettingsStore::Default().GetString("saveTrack", "{}")).size(); };
    ASSERT_EQ(saves(), 1u);
    Part<engine::ui::Button>("BtnDelete").Press();
    Frames();
    // The first press must leave the save in place and change only the button's label.
    EXPECT_EQ(saves(), 1u);
    EXPECT_EQ(Named("BtnDelete").transform().Find("Label")->gameObject().GetComponent<engine::ui::Text>()->text, "Sure?");
    Part<engine::ui::Button>("BtnDelete").Press();
    Frames(2);
    EXPECT_EQ(saves(), 0u);
    EXPECT_EQ(Named("SaveCards").transform().childCount(), 0u);
}

TEST_F(MenuSceneTest, TheColourRowShowsTheStoredColour) {
    engine::SettingsStore& settings = engine::SettingsStore::Default();
    settings.SetFloat("color_r", 0.1f);
    settings.SetFloat("color_g", 0.7f);
    settings.SetFloat("color_b", 0.3f);
    Open(GameUtils::MenuIndex);
    Frames();
    // Both elements must show the stored colour. The three channels have different values, so a
    // mix-up between them would be noticed.
    for (const char* shown : {"ColorButton", "CarColor"}) {
        const engine::Color colour = Part<engine::ui::Image>(shown).color;
        EXPECT_FLOAT_EQ(colour.r, 0.1f) << shown;
        EXPECT_FLOAT_EQ(colour.g, 0.7f) << shown;
        EXPECT_FLOAT_EQ(colour.b, 0.3f) << shown;
    }
}

TEST_F(MenuSceneTest, LeavingAPausedGameThroughItsMenuLeavesTimeRunning) {
    engine::SettingsStore::Default().SetInt("hadTut", 1);
    Open(GameUtils::GameIndex);
    Tap("BtnPauseBuild");
    // Makes sure the pause really took hold; without it the last check would pass even if leaving
    // the game never restored the time.
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    Tap("BtnPauseMenuExit");
    ASSERT_TRUE(WaitForScene(GameUtils::MenuIndex));
    Frames();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(MenuSceneTest, TheAreasForLaterScreensExist) {
    Open(GameUtils::MenuIndex);
    for (const char* area : {"SaveListArea", "SaveCards", "RecordsArea", "BtnOpenRecords", "RoomArea", "SignInArea"}) {
        GameObject* object = GameObject::Find(area);
        ASSERT_NE(object, nullptr) << area;
        // Checks the whole chain of parents, since an area that is active itself is still hidden
        // under an inactive parent.
        EXPECT_TRUE(object->activeInHierarchy()) << area;
    }
    EXPECT_EQ(Named("SaveCards").transform().childCount(), 0u);
}

// The parameter is the index of a scene that offers a way back to the menu.
class ReturnToMenuTest : public MenuSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReturnToMenuTest, BackToMenuLoadsTheMenu) {
    Open(GetParam());
    Tap("BtnBackToMenu");
    ASSERT_TRUE(WaitForScene(GameUtils::MenuIndex));
    // The menu counts as open only when its start button can be found, not just when the scene
    // index has changed.
    EXPECT_NE(GameObject::Find("StartButton"), nullptr);
}

// A further scene can join this list if it has an element named BtnBackToMenu that leads to the
// menu.
INSTANTIATE_TEST_SUITE_P(PlaceholderScenes, ReturnToMenuTest, ::testing::Values(GameUtils::GameRecordIndex, GameUtils::GameOnlineIndex),
                         SceneName);

}  // namespace
