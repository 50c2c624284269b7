#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/offscreen_context.h"
#include "engine/render/camera_target.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/services/settings_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/scenes/scene_list.h"
#include "game/ui/scene_widgets.h"
#include "game/shell/game_utils.h"
#include "tests/support/temp_data_folder.h"

using engine::Color;

namespace {

struct Screen {
    int width;
    int height;
};

// The real menu scene drawn with its interface into a picture, at a phone and a desktop size.
class MenuSceneRenderTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("menu-render");
        const Screen screen = GetParam();
        ASSERT_TRUE(context_.Open(screen.width, screen.height)) << "needs an offscreen OpenGL context: " << context_.error();
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineOptions{.headless = false, .screenWidth = screen.width, .screenHeight = screen.height});
        engine_->Module<engine::Renderer>();
        auto& interface = engine_->Module<engine::ui_draw::UiRenderer>();
        scene_list::RegisterAll();
        engine::SceneManager::LoadScene(GameUtils::MenuIndex);
        engine_->Step(1.0f / 60.0f);
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        target_ = std::make_shared<engine::RenderTexture>(screen.width, screen.height);
        engine::SetTargetTexture(*camera, target_);
        interface.target = target_;
        engine_->Step(1.0f / 60.0f);
        picture_ = target_->ReadPixelsRGB24();
        ASSERT_NE(picture_, nullptr);
    }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }

    // The colour at a point of a named element, as drawn: u and v are shares of its width and
    // height from its lower left corner.
    Color AtElement(const std::string& name, float u = 0.5f, float v = 0.5f) const {
        engine::GameObject* object = engine::GameObject::Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (!object) return Color::black();
        const engine::Rect r = object->GetComponent<engine::ui::RectTransform>()->rect();
        return picture_->GetPixel(static_cast<int>(r.x + r.width * u), static_cast<int>(r.y + r.height * v));
    }

    static void ExpectNear(const Color& seen, const Color& expected, float tolerance, const std::string& what) {
        EXPECT_NEAR(seen.r, expected.r, tolerance) << what;
        EXPECT_NEAR(seen.g, expected.g, tolerance) << what;
        EXPECT_NEAR(seen.b, expected.b, tolerance) << what;
    }

    std::unique_ptr<TempDataFolder> folder_;
    engine::OffscreenContext context_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::RenderTexture> target_;
    std::shared_ptr<engine::Texture2D> picture_;
};

TEST_P(MenuSceneRenderTest, SkyCardStartButtonAndGroundShowWhereTheyBelong) {
    const Screen screen = GetParam();
    // The sky across the top, away from the title (a little in from the left edge).
    ExpectNear(picture_->GetPixel(screen.width / 40, screen.height - 4), scene_widgets::palette::kSky, 0.04f, "sky");
    // The start button's face in the button's colour, not the card's white or a blank frame.
    // (Left of its caption.)
    ExpectNear(AtElement("StartButton", 0.1f, 0.5f), scene_widgets::palette::kGo, 0.04f, "start button");
    // The card behind the editors is white; the width field is its light blue-grey (left of
    // the number in its middle).
    ExpectNear(AtElement("StartCard"), Color(1.0f, 1.0f, 1.0f), 0.06f, "start card");
    ExpectNear(AtElement("WidthField", 0.12f, 0.5f), scene_widgets::palette::kField, 0.06f, "width field");
    // The ground of the 3D view along the bottom edge: a lit green, neither black nor sky.
    const Color ground = picture_->GetPixel(screen.width / 40, 2);
    EXPECT_GT(ground.g, ground.r + 0.1f);
    EXPECT_GT(ground.g, ground.b + 0.1f);
    EXPECT_GT(ground.g, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuSceneRenderTest, ::testing::Values(Screen{540, 960}, Screen{1280, 720}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
