// Every scene laid out at a phone, a laptop and a desktop size: no two controls a player can
// reach overlap, and on the screens without a panel over them every control can be reached.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/services/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/build/joystick_control.h"
#include "game/race/control_game_ui.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_utils.h"
#include "tests/support/temp_data_folder.h"

using engine::GameObject;

namespace {

// The test parameter: a screen size in pixels, handed to the engine in SetUp before any scene is
// laid out.
struct ScreenSize {
    int width;
    int height;
};

// A control found in the active scene. The pointer is not owned and the rect is a snapshot, so
// ExpectApart collects a new list on each call instead of keeping one across frames.
struct Control {
    GameObject* object;
    engine::Rect rect;
};

class LayoutTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    // The folder is made before the engine and dropped after it, so it exists for the engine's
    // whole life. The scenes are registered before a test body can load one by index.
    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("layout");
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineOptions{.headless = true, .screenWidth = GetParam().width, .screenHeight = GetParam().height});
        scene_list::RegisterAll();
    }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }

    void Frames(int count = 1) { engine_->StepFrames(count, 1.0f / 60.0f); }
    void Open(int scene) {
        engine::SceneManager::LoadScene(scene);
        Frames(3);
    }
    // Calls the button directly instead of sending a pointer press, so it does not depend on what
    // lies over the button. A missing object fails the test but returns only from here; the test
    // body goes on.
    static void Press(const std::string& name) {
        GameObject* object = GameObject::Find(name);
        ASSERT_NE(object, nullptr) << name;
        object->GetComponent<engine::ui::Button>()->Press();
    }

    // The shown controls on the screen's canvases: buttons, toggles, sliders, fields and the
    // thumb stick.
    static void Collect(GameObject& object, std::vector<Control>& out) {
        // An inactive object ends the walk, which leaves out its whole subtree, such as a closed
        // panel.
        if (!object.activeInHierarchy()) return;
        auto* rect = object.GetComponent<engine::ui::RectTransform>();
        const engine::ui::Canvas* canvas = rect ? rect->canvas() : nullptr;
        const auto* selectable = object.GetComponent<engine::ui::Selectable>();
        // A disabled Selectable does not count; the thumb stick is accepted by its own component.
        const bool control = (selectable && selectable->enabled()) || object.GetComponent<JoystickControl>();
        if (rect && canvas && !canvas->worldSpace && control) out.push_back({&object, rect->rect()});
        // The walk goes on below a control too, so a control nested in another is listed as well.
        for (std::size_t i = 0; i < object.transform().childCount(); ++i) Collect(object.transform().GetChild(i)->gameObject(), out);
    }

    // Whether a press on the control's middle reaches it (or a part of it).
    static bool Reachable(const Control& c) {
        GameObject* top = engine::ui::EventSystem::current().RaycastTopmost(c.rect.center());
        // A hit on a child, such as a button's caption, counts as a hit on the control. No hit at
        // all means it cannot be reached.
        return top && (top == c.object || top->transform().IsChildOf(c.object->transform()));
    }

    // No two reachable controls overlap; with everyReachable, no control is hidden behind
    // another.
    void ExpectApart(const std::string& screen, bool everyReachable) {
        std::vector<Control> all;
        for (GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) Collect(*root, all);
        // With no controls found, both checks below would pass without testing anything.
        ASSERT_FALSE(all.empty()) << screen;
        std::vector<Control> shown;
        for (const Control& c : all) {
            if (Reachable(c)) {
                shown.push_back(c);
            } else if (everyReachable) {
                ADD_FAILURE() << screen << ": " << c.object->name() << " cannot be reached";
            }
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // Starting at i + 1 compares each pair once: three controls give 0-1, 0-2 and 1-2.
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Control& a = shown[i];
                const Control& b = shown[j];
                // A control inside another shares its area by design, so parent and child are not
                // compared.
                if (a.object->transform().IsChildOf(b.object->transform()) || b.object->transform().IsChildOf(a.object->transform())) continue;
                EXPECT_FALSE(a.rect.Overlaps(b.rect)) << screen << ": " << a.object->name() << " " << a.rect << " overlaps "
                                                      << b.object->name() << " " << b.rect;
            }
        }
    }

    std::unique_ptr<TempDataFolder> folder_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_P(LayoutTest, TheMenuAndItsColourPanel) {
    Open(GameUtils::MenuIndex);
    ExpectApart("menu", true);
    Press("ColorButton");
    Frames();
    // The panel may cover menu controls; with false these are left out of the comparison instead
    // of failing.
    ExpectApart("colour panel", false);
}

TEST_P(LayoutTest, TheGameSceneInEveryStep) {
    // Set before the scene loads, so the build screen comes up without the tutorial, which the
    // next test gets by leaving this unset.
    engine::SettingsStore::Default().SetInt("hadTut", 1);
    Open(GameUtils::GameIndex);
    ExpectApart("supply", true);
    Press("ItemSlot0");
    Frames(2);
    ExpectApart("placing", true);
    Press("BtnPauseBuild");
    Frames();
    ExpectApart("pause", false);
    Press("BtnResume");
    Press("BtnCancel");
    Frames(2);
    // The race display, as START opens it once a track joins the gates.
    ControlGameUI::Instance->ButtonStartRace();
    Frames(2);
    // Proves that the race display is open; otherwise the next check could pass on the build
    // screen.
    ASSERT_NE(GameObject::Find("BtnPauseRace"), nullptr);
    ExpectApart("race", true);
    ControlGameUI::Instance->OpenCompletePanel();
    Frames();
    ExpectApart("results", false);
}

TEST_P(LayoutTest, TheTutorialOverTheBuildScreen) {
    Open(GameUtils::GameIndex);
    ASSERT_NE(GameObject::Find("PanelTutorial"), nullptr);
    ExpectApart("tutorial page 1", false);
    Press("BtnNext");
    Frames();
    ExpectApart("tutorial page 2", false);
}

TEST_P(LayoutTest, TheReplayAndOnlineScenes) {
    Open(GameUtils::GameRecordIndex);
    ExpectApart("replay", true);
    Open(GameUtils::GameOnlineIndex);
    ExpectApart("online", true);
}

// Each test runs once per size, and the size becomes its name suffix, such as 540x960.
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1280, 720}, ScreenSize{1920, 1080}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
