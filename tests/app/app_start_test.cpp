#include "app/app_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/render/camera_target.h"
#include "engine/render/render_texture.h"
#include "engine/services/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/build/grid_build.h"
#include "game/shell/game_utils.h"
#include "game/shell/panel_tutorial.h"
#include "tests/app/shared_context.h"
#include "tests/support/temp_data_folder.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game as the window starts it, at the window's size, drawn offscreen, on a fresh install
// (a user data folder of its own), played with the mouse the way the window hands it over.
class AppStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("app");
        std::string error;
        ASSERT_TRUE(OpenSharedContext(kWidth, kHeight, error)) << "needs an offscreen OpenGL context: " << error;
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineOptions{.headless = false, .screenWidth = kWidth, .screenHeight = kHeight});
        app_start::Begin(*engine_);
    }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }

    static constexpr int kWidth = app_start::kWindowWidth;
    static constexpr int kHeight = app_start::kWindowHeight;

    void Frames(int count = 1) { engine_->StepFrames(count, kFrame); }
    int ActiveScene() { return engine::SceneManager::GetActiveScene().buildIndex(); }

    // Scenes are prepared on the engine's background loader: frames in real time until the
    // scene runs, ten seconds at most.
    bool WaitForScene(int scene) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ActiveScene() != scene && std::chrono::steady_clock::now() < deadline) {
            Frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames();
        return ActiveScene() == scene;
    }

    // A left click where the named element shows, as the window delivers one: the pointer
    // moves there, then the button and the first finger go down together, and up a frame later.
    // The element must be the topmost one under its centre, so a covered button fails here.
    void Click(const std::string& name) {
        GameObject* object = GameObject::Find(name);
        ASSERT_NE(object, nullptr) << name;
        auto* rect = object->GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rect, nullptr) << name;
        const Vector2 at = rect->rect().center();
        ASSERT_EQ(engine::ui::EventSystem::current().RaycastTopmost(at), object) << name << " is covered";
        for (const bool down : {true, false}) {
            engine::Input::InjectPointerMove(at);
            engine::Input::InjectMouseButton(0, down);
            engine::Input::InjectTouch(0, down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, at);
            Frames();
        }
    }

    // One frame of the active scene's main camera with the interface over it.
    std::shared_ptr<engine::Texture2D> Picture() {
        engine::Camera* camera = engine::Camera::main();
        if (!camera) return nullptr;
        auto target = std::make_shared<engine::RenderTexture>(kWidth, kHeight);
        engine::SetTargetTexture(*camera, target);
        engine_->Module<engine::ui_draw::UiRenderer>().target = target;
        Frames();
        auto picture = target->ReadPixelsRGB24();
        engine_->Module<engine::ui_draw::UiRenderer>().target = nullptr;
        return picture;
    }

    // The colour of a named element's face in a picture, beside its centred caption.
    static Color FaceOf(const engine::Texture2D& picture, const std::string& name) {
        const engine::Rect r = GameObject::Find(name)->GetComponent<engine::ui::RectTransform>()->rect();
        return picture.GetPixel(static_cast<int>(r.xMin() + 0.08f * r.width), static_cast<int>(r.center().y));
    }

    std::unique_ptr<TempDataFolder> folder_;
    std::unique_ptr<engine::Engine> engine_;
};

// A warm, saturated colour: the orange of the menu's Start button.
bool Orange(const Color& c) { return c.r > 0.8f && c.g > 0.4f && c.g < 0.8f && c.b < 0.35f; }
// The green of the go-ahead buttons.
bool Green(const Color& c) { return c.g > 0.5f && c.g > c.r + 0.25f && c.g > c.b + 0.25f; }

TEST_F(AppStartTest, TheMenuShowsAndAClickOnStartOpensTheBuildScreenBehindTheFirstRunTutorial) {
    ASSERT_TRUE(WaitForScene(GameUtils::MenuIndex));
    {
        const auto menu = Picture();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(Orange(FaceOf(*menu, "StartButton"))) << FaceOf(*menu, "StartButton");
        // Above the start card: the menu's sky, not a cleared or black frame.
        const Color sky = menu->GetPixel(kWidth / 2, kHeight - 40);
        EXPECT_GT(sky.b, 0.7f) << sky;
    }

    Click("StartButton");
    ASSERT_TRUE(WaitForScene(GameUtils::GameIndex));
    ASSERT_NE(GridBuild::Instance.Get(), nullptr);

    // A first game: the tutorial covers the build screen; each click turns exactly one page
    // (the window's click is a mouse press and a first finger at once, and must count once).
    GameObject* panel = GameObject::Find("PanelTutorial");
    ASSERT_NE(panel, nullptr);
    auto* tutorial = panel->GetComponent<PanelTutorial>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->current, 0);
    Click("BtnNext");
    EXPECT_EQ(tutorial->current, 1);
    Click("BtnNext");
    EXPECT_EQ(tutorial->current, 2);
    Click("BtnOk");
    Frames();
    EXPECT_EQ(GameObject::Find("PanelTutorial"), nullptr);
    EXPECT_EQ(engine::SettingsStore::Default().GetInt("hadTut", 0), 1);

    // The build screen answers the mouse: START is on top, and waits for a track that joins
    // the start to the finish with its hint showing.
    const auto build = Picture();
    ASSERT_NE(build, nullptr);
    EXPECT_FALSE(Green(FaceOf(*build, "BtnStartRace"))) << FaceOf(*build, "BtnStartRace");
    EXPECT_FALSE(GameObject::Find("BtnStartRace")->GetComponent<engine::ui::Button>()->IsInteractable());
    ASSERT_NE(GameObject::Find("JoinHint"), nullptr);
    EXPECT_TRUE(GameObject::Find("JoinHint")->activeInHierarchy());
    ASSERT_EQ(engine::ui::EventSystem::current().RaycastTopmost(
                  GameObject::Find("BtnStartRace")->GetComponent<engine::ui::RectTransform>()->rect().center()),
              GameObject::Find("BtnStartRace"));
}

}  // namespace
