#include "app/game_shots.h"

#include <memory>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/render/texture2d.h"
#include "engine/services/settings_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/build/item_build.h"
#include "game/race/car_ai.h"
#include "game/race/start_point.h"
#include "tests/app/shared_context.h"
#include "tests/support/temp_data_folder.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr int kWidth = 540, kHeight = 960;

// The screenshot command's game: the scene played through its buttons to the results, each
// view checked in the picture while the scene that drew it still runs.
class GameShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::make_unique<TempDataFolder>("shots");
        engine::SettingsStore::Default().SetInt("hadTut", 1);
        std::string error;
        ASSERT_TRUE(OpenSharedContext(kWidth, kHeight, error)) << "needs an offscreen OpenGL context: " << error;
    }
    void TearDown() override {
        folder_.reset();
    }

    std::unique_ptr<TempDataFolder> folder_;
};

Color At(const engine::Texture2D& picture, const Vector3& world) {
    const Vector3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return picture.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

Color CentreOf(const engine::Texture2D& picture, const std::string& name) {
    const engine::Vector2 c = GameObject::Find(name)->GetComponent<engine::ui::RectTransform>()->rect().center();
    return picture.GetPixel(static_cast<int>(c.x), static_cast<int>(c.y));
}

bool Near(const Color& a, const Color& b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

TEST_F(GameShotsTest, TheBuildRaceAndResultsViewsShowWhatTheyAreNamedFor) {
    std::map<std::string, int> order;
    std::string error;
    const bool played = game_shots::Take(
        kWidth, kHeight,
        [&](const std::string& view, const engine::Texture2D& picture) -> bool {
            order[view] = static_cast<int>(order.size());
            EXPECT_EQ(picture.width(), kWidth);
            EXPECT_EQ(picture.height(), kHeight);
            const Color sky = engine::Camera::main()->backgroundColor;
            if (view == "game_build") {
                // A piece in hand over free cells, its road drawn in the can-build look: tinted
                // green, never red (a chevron may lie over a cell's middle, so a few pixels
                // around it are looked at).
                ItemBuild& controller = *ItemBuild::Instance.Get();
                EXPECT_TRUE(controller.isBuild());
                EXPECT_TRUE(controller.CheckAllCellIsEmpty());
                GameObject* cells = GameObject::Find("CellCheck" + std::to_string(controller.currentCellCheck));
                if (!cells || cells->transform().childCount() == 0) {
                    ADD_FAILURE() << "the piece in hand covers no cells";
                    return false;
                }
                for (std::size_t i = 0; i < cells->transform().childCount(); ++i) {
                    const Vector3 p = engine::Camera::main()->WorldToScreenPoint(cells->transform().GetChild(i)->position());
                    bool green = false;
                    for (int dx = -6; dx <= 6; dx += 3) {
                        for (int dy = -6; dy <= 6; dy += 3) {
                            const Color c = picture.GetPixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
                            green = green || (c.g > c.r + 0.05f && c.g > c.b + 0.03f);
                            EXPECT_LT(c.r - c.g, 0.3f) << "cell " << i << " " << c;
                        }
                    }
                    EXPECT_TRUE(green) << "cell " << i;
                }
            } else if (view == "game_race") {
                // The clock runs and both cars show on the track, not the sky behind it.
                EXPECT_NE(GameObject::Find("TextCountTime")->GetComponent<engine::ui::Text>()->text, "0.0s");
                EXPECT_TRUE(GameObject::Find("RaceDisplay")->activeInHierarchy());
                StartPoint& start = *StartPoint::Instance.Get();
                for (int car = 0; car < 2; ++car) {
                    const Vector3 at = engine::Camera::main()->WorldToScreenPoint(start.GetPlayers(car)->transform().position());
                    EXPECT_TRUE(at.z > 0 && at.x >= 0 && at.y >= 0 && at.x < kWidth && at.y < kHeight) << "car " << car << " off screen";
                    EXPECT_FALSE(Near(At(picture, start.GetPlayers(car)->transform().position()), sky, 0.05f)) << "car " << car;
                }
            } else if (view == "game_supply") {
                // No piece in hand: the supply row shows, the placement controls wait.
                EXPECT_NE(GameObject::Find("ItemSlot0"), nullptr);
                EXPECT_EQ(GameObject::Find("DirectionButtons"), nullptr);
            } else if (view == "game_pause") {
                EXPECT_NE(GameObject::Find("BtnResume"), nullptr);
                EXPECT_NE(GameObject::Find("BtnRestart"), nullptr);
            } else if (view == "game_tutorial") {
                EXPECT_NE(GameObject::Find("PanelTutorial"), nullptr);
            } else if (view == "game_results") {
                // The panel with the player's place, drawn over the scene in its dark card.
                EXPECT_TRUE(GameObject::Find("ResultsPanel")->activeInHierarchy());
                const std::string place = GameObject::Find("Text1st")->GetComponent<engine::ui::Text>()->text;
                EXPECT_TRUE(place == "1st" || place == "2nd") << place;
                const Color card = CentreOf(picture, "Card");
                EXPECT_LT(std::max({card.r, card.g, card.b}), 0.35f) << card;
            }
            return true;
        },
        error);
    ASSERT_TRUE(played) << error;
    EXPECT_EQ(order, (std::map<std::string, int>{
                         {"game_supply", 0}, {"game_tutorial", 1}, {"game_build", 2}, {"game_race", 3}, {"game_pause", 4}, {"game_results", 5}}));
}

TEST_F(GameShotsTest, APictureRefusedByItsKeeperStopsTheGameWithAReason) {
    std::string error;
    int handed = 0;
    EXPECT_FALSE(game_shots::Take(kWidth, kHeight, [&](const std::string&, const engine::Texture2D&) { return ++handed > 1; }, error));
    EXPECT_EQ(handed, 1);
    EXPECT_NE(error.find("game_supply"), std::string::npos) << error;
}

}  // namespace
