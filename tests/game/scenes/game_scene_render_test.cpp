#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/offscreen_context.h"
#include "engine/render/camera_target.h"
#include "engine/render/light.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/services/settings_store.h"
#include "game/build/grid_build.h"
#include "game/build/item_build.h"
#include "game/scenes/game_scene.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "tests/game/scenes/build_player.h"
#include "tests/support/temp_data_folder.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Scene 2 drawn by the real renderer into a picture of the main camera's view, half a
// 1080 x 1920 phone screen in each direction.
constexpr int kWidth = 540, kHeight = 960;

class GameSceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("render");
        // The tutorial was read in an earlier game: nothing covers the build screen.
        engine::SettingsStore::Default().SetInt("hadTut", 1);
        ASSERT_TRUE(context_.Open(kWidth, kHeight)) << "needs an offscreen OpenGL context: " << context_.error();
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{.headless = false});
        engine_->Module<engine::Renderer>();
    }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }

    void OpenGame(int width, int levels, std::uint32_t seed) {
        GameManager& app = GameObject::Create("GameManager").AddComponent<GameManager>();
        app.SetCurrentXZ(width);
        app.SetCurrentY(levels);
        engine_->Step(1.0f / 60.0f);
        game_scene::Register();
        engine::Random::InitState(seed);
        engine::SceneManager::LoadScene(GameUtils::GameIndex);
        engine_->StepFrames(2, 1.0f / 60.0f);
        camera_ = engine::Camera::main();
        ASSERT_NE(camera_, nullptr);
        target_ = std::make_shared<engine::RenderTexture>(kWidth, kHeight);
        engine::SetTargetTexture(*camera_, target_);
    }

    std::shared_ptr<engine::Texture2D> Draw() {
        engine_->Step(1.0f / 60.0f);
        return target_->ReadPixelsRGB24();
    }

    // The colour where a world point shows in the picture.
    Color At(const engine::Texture2D& picture, const Vector3& world) const {
        const Vector3 p = camera_->WorldToScreenPoint(world);
        return picture.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    std::unique_ptr<TempDataFolder> folder_;
    engine::OffscreenContext context_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Camera* camera_ = nullptr;
    std::shared_ptr<engine::RenderTexture> target_;
};

bool Near(const Color& a, const Color& b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

TEST_F(GameSceneRenderTest, SkyGridGatesAndAPlacedRoadShowInTheMainCamera) {
    OpenGame(8, 2, 3);
    ASSERT_FALSE(engine::Light::All().empty());
    const Color sky = camera_->backgroundColor;
    EXPECT_GT(sky.b, 0.8f);

    // A piece from slot 0 (a straight or a tight curve; both cross their cell's centre),
    // applied where the controller starts: the middle of the grid, far from the gates.
    BuildPlayer player(*engine_);
    player.Tap("ItemSlot0");
    player.Settle();
    ASSERT_TRUE(player.controller().CheckAllCellIsEmpty());
    player.Tap("BtnApply");
    ASSERT_FALSE(player.controller().isBuild());
    engine::Transform* placed = player.grid().PlacedObjects();
    ASSERT_EQ(placed->childCount(), 3u);
    const Vector3 road = placed->GetChild(2)->position();

    const auto picture = Draw();
    ASSERT_EQ(picture->width(), kWidth);
    // Beyond the ground, above the grid: the sky.
    EXPECT_TRUE(Near(picture->GetPixel(2, kHeight - 3), sky, 3.0f / 255.0f)) << picture->GetPixel(2, kHeight - 3);
    // A free cell: the grass under the light grid tile, one with no stack near it.
    GridBuild& grid = player.grid();
    std::optional<Vector3> freeCell;
    for (int n = 0; n < 64 && !freeCell; ++n) {
        const Vector3 cell = grid.gridPosition[static_cast<std::size_t>(n)];
        const int column = n / 8, row = n % 8;
        if (column < 2 || column > 5 || row < 2 || row > 5 || grid.hadObject[static_cast<std::size_t>(n)]) continue;
        if (Vector3::Distance(cell, road) < 0.15f) continue;
        bool clear = true;
        for (std::size_t s = 0; s < grid.StackContainer()->childCount(); ++s) {
            if (Vector3::Distance(grid.StackContainer()->GetChild(s)->position(), cell) < 0.15f) clear = false;
        }
        if (clear) freeCell = cell;
    }
    ASSERT_TRUE(freeCell.has_value());
    const Color grass = At(*picture, *freeCell);
    EXPECT_GT(grass.g, grass.r + 0.1f) << grass;
    EXPECT_GT(grass.g, grass.b + 0.1f) << grass;
    // The placed road: dark grey, neither sky nor grass.
    const Color asphalt = At(*picture, road);
    EXPECT_LT(std::max({asphalt.r, asphalt.g, asphalt.b}), 0.5f) << asphalt;
    EXPECT_LT(std::fabs(asphalt.r - asphalt.g), 0.08f) << asphalt;
    // The start gate's arch in its green.
    GameObject* start = nullptr;
    for (std::size_t i = 0; i < placed->childCount(); ++i) {
        if (placed->GetChild(i)->gameObject().name() == "StartGate") start = &placed->GetChild(i)->gameObject();
    }
    ASSERT_NE(start, nullptr);
    const Color arch = At(*picture, start->transform().TransformPoint(Vector3(0.0f, 0.075f, 0.0f)));
    EXPECT_GT(arch.g, arch.r + 0.15f) << arch;
    EXPECT_GT(arch.g, arch.b + 0.15f) << arch;
}

}  // namespace
