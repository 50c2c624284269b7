#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/build/track_join.h"
#include "game/headless/track_document.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/start_join.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "tests/support/temp_data_folder.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using track_document::Track;

// The build screen of a track opened from its save: an 8 x 8 grid, the start gate at column
// 0 row 3 facing low x, the finish gate at column 4 row 3 facing high x.
class StartJoinTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = std::make_unique<TempDataFolder>("start-join"); }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }

    void Open(const std::vector<track_plan::Placement>& pieces) {
        Track track;
        track.width = 8;
        track.levels = 1;
        track.start = {{0, 3, 0}, 0};
        track.finish = {{4, 3, 0}, 1};
        track.pieces = pieces;
        engine_ = std::make_unique<engine::Engine>();
        GameManager& app = GameObject::Create("GameManager").AddComponent<GameManager>();
        app.saveDict = track_document::Document(track, "join");
        Frames(1);
        game_scene::Register();
        engine::SceneManager::LoadScene(GameUtils::GameIndex);
        Frames(3);
    }
    void Frames(int n) { engine_->StepFrames(n, 1.0f / 60.0f); }

    engine::ui::Button& Start() { return *GameObject::Find("BtnStartRace")->GetComponent<engine::ui::Button>(); }
    // Found through the check that shows and hides them (a hidden object is not found by name).
    TrackJoin& Join() { return *GameObject::Find("Grid")->GetComponent<TrackJoin>(); }
    GameObject& Hint() { return *Join().hint.Get(); }
    GameObject* Marker() { return Join().marker.Get(); }

    std::unique_ptr<TempDataFolder> folder_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(StartJoinTest, StartWaitsForTheLanesToJoinAndTheMarkerShowsTheBreak) {
    // Two straights of the three the track needs: it breaks off at the far edge of column 2.
    Open({{0, {1, 3, 0}, 1}, {0, {2, 3, 0}, 1}});
    EXPECT_FALSE(Start().IsInteractable());
    EXPECT_TRUE(Hint().activeInHierarchy());
    EXPECT_EQ(Hint().GetComponentInChildren<engine::ui::Text>()->text, "Join the start to the finish");
    ASSERT_NE(Marker(), nullptr);
    ASSERT_TRUE(Marker()->activeSelf());
    // Over the connector at the end of the second straight (lane 0 on the left of +x).
    const Vector3 at = Join().breakPoint;
    EXPECT_NEAR(at.x, -0.4f + 0.25f, 1e-4f);
    EXPECT_NEAR(at.z, -0.4f + 0.3f + 0.025f, 1e-4f);
    EXPECT_NEAR(Marker()->transform().position().x, at.x, 1e-4f);
    EXPECT_GT(Marker()->transform().position().y, at.y);
}

TEST_F(StartJoinTest, AJoinedTrackLetsTheRaceStart) {
    Open({{0, {1, 3, 0}, 1}, {0, {2, 3, 0}, 1}, {0, {3, 3, 0}, 1}});
    EXPECT_TRUE(Start().IsInteractable());
    EXPECT_FALSE(Hint().activeSelf());
    ASSERT_NE(Marker(), nullptr);
    EXPECT_FALSE(Marker()->activeSelf());
}

TEST_F(StartJoinTest, APieceThatOnlyComesNearDoesNotJoin) {
    // The last piece turns off right before the finish gate: its connectors lie near the
    // gate's, close enough for the race's nearest-connector walk to jump across, but do not
    // join them.
    Open({{0, {1, 3, 0}, 1}, {0, {2, 3, 0}, 1}, {3, {3, 3, 0}, 1}});
    EXPECT_FALSE(Start().IsInteractable());
    EXPECT_TRUE(Hint().activeInHierarchy());
}

}  // namespace
