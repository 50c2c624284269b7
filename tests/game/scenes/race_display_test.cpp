#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/services/settings_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/camera/camera_follow.h"
#include "game/race/car_ai.h"
#include "game/race/control_game_ui.h"
#include "game/race/stack_increase_speed.h"
#include "game/race/start_point.h"
#include "game/shell/game_manager.h"
#include "game/shell/game_utils.h"
#include "tests/game/scenes/app_scenes_fixture.h"
#include "tests/support/recorded_race.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The race display of a race on a saved track and of a replay: its camera buttons and the
// boost indicator.
class RaceDisplayTest : public AppScenesTest {
protected:
    RaceDisplayTest() : AppScenesTest("racedisplay") {}
    static void SetUpTestSuite() { RecordedRace::Id(); }

    void SetUp() override {
        AppScenesTest::SetUp();
        engine::SettingsStore::Default().SetInt("hadTut", 1);
    }

    static GameManager& App() {
        GameManager* app = GameManager::Instance.Get();
        return app ? *app : GameObject::Create("GameManager").AddComponent<GameManager>();
    }

    // A saved track opened as the save list opens it, then START.
    void StartRaceOn(const std::string& track) {
        std::ifstream in(std::string(GRIDRACER_TRACKS_DIR) + "/" + track + ".json");
        ASSERT_TRUE(in) << track;
        App().saveDict = nlohmann::ordered_json::parse(in);
        Open(GameUtils::GameIndex);
        Tap("BtnStartRace");
        ASSERT_TRUE(ControlGameUI::Instance && ControlGameUI::Instance->isStart);
    }

    // The recorded race's replay, playing.
    void PlayReplay() {
        RecordedRace::CopyInto(folder_->path());
        App().currentRecordId = RecordedRace::Id();
        Open(GameUtils::GameRecordIndex);
        Tap("BtnPlayPause");
    }

    // A finger held on the race view and dragged sideways for a few frames.
    void DragTheView() {
        const engine::Vector2 from = Part<engine::ui::RectTransform>("RaceCameraTouch").rect().center();
        engine::Input::InjectTouch(4, engine::TouchPhase::Began, from);
        Frames();
        for (int n = 1; n <= 10; ++n) {
            engine::Input::InjectTouch(4, engine::TouchPhase::Moved, from + engine::Vector2(30.0f * n, 10.0f * n));
            Frames();
        }
        engine::Input::InjectTouch(4, engine::TouchPhase::Ended, from + engine::Vector2(300.0f, 100.0f));
        Frames();
    }

    // Whether the "BOOST" caption shows.
    static bool BoostCaptionShows() {
        StackIncreaseSpeed* chain = StackIncreaseSpeed::Instance.Get();
        if (!chain) return false;
        for (const engine::ui::Text* text : chain->gameObject().GetComponentsInChildren<engine::ui::Text>(true)) {
            if (text->text == "BOOST") return text->gameObject().activeInHierarchy() && text->enabled();
        }
        ADD_FAILURE() << "the boost indicator has no caption";
        return false;
    }

    // Frames in which the caption shows exactly while a boost chain runs; a stack collected
    // in the first of them.
    void ExpectTheCaptionOnlyWhileABoostRuns() {
        StackIncreaseSpeed& chain = *StackIncreaseSpeed::Instance.Get();
        EXPECT_FALSE(chain.isStartCD);
        EXPECT_FALSE(BoostCaptionShows()) << "with no boost";
        chain.stack += 1;
        chain.StackOnChanged();
        EXPECT_TRUE(BoostCaptionShows()) << "with a boost";
        bool ended = false;
        for (int frame = 0; frame < 60 * 15 && !ended; ++frame) {
            Frames();
            ASSERT_EQ(BoostCaptionShows(), chain.isStartCD) << "frame " << frame;
            ended = !chain.isStartCD;
        }
        EXPECT_TRUE(ended) << "the chain never ran out";
    }
};

// The chase view as it stands in every frame of a chase: the follow object on the car, the
// camera no farther from it than its chase offset, the car in the middle part of the view.
testing::AssertionResult InTheChaseView(const CameraFollow& follow, const CarAI& car) {
    const Vector3 carAt = car.transform().position();
    const float lag = Vector3::Distance(follow.transform().position(), carAt);
    if (lag > 0.02f) return testing::AssertionFailure() << "the follow object is " << lag << " from the car";
    engine::Camera& camera = *engine::Camera::main();
    const float away = Vector3::Distance(camera.transform().position(), carAt);
    if (away > follow.cameraFirstPos.magnitude() + 0.02f) return testing::AssertionFailure() << "the camera is " << away << " from the car";
    const Vector3 seen = camera.WorldToViewportPoint(carAt);
    if (seen.z <= 0.0f || seen.x < 0.2f || seen.x > 0.8f || seen.y < 0.2f || seen.y > 0.8f) {
        return testing::AssertionFailure() << "the car shows at " << seen << " of the view";
    }
    return testing::AssertionSuccess();
}

// Reset after free look brings the chase view back at once and keeps it; free look stays off.
TEST_F(RaceDisplayTest, ResetReturnsToTheChaseViewAndStaysThere) {
    StartRaceOn("hairpin-inside-left");
    const CarAI& car = *StartPoint::Instance->GetPlayer();
    const CameraFollow& follow = *engine::Camera::main()->transform().parent()->gameObject().GetComponent<CameraFollow>();
    Frames(60);
    ASSERT_TRUE(InTheChaseView(follow, car));
    // Free look: the view turns by a drag and stays where the car left it.
    Tap("BtnFreeLook");
    ASSERT_TRUE(follow.freeLook);
    DragTheView();
    Frames(60);
    ASSERT_FALSE(InTheChaseView(follow, car));

    const engine::Vector2 reset = Part<engine::ui::RectTransform>("BtnResetCamera").rect().center();
    engine::Input::InjectTouch(5, engine::TouchPhase::Began, reset);
    Frames();
    engine::Input::InjectTouch(5, engine::TouchPhase::Ended, reset);
    for (int frame = 0; frame < 60; ++frame) {
        Frames();
        EXPECT_FALSE(follow.freeLook);
        ASSERT_TRUE(InTheChaseView(follow, car)) << "frame " << frame << " after reset";
    }
}

TEST_F(RaceDisplayTest, TheBoostCaptionShowsOnlyWhileABoostRunsInTheRace) {
    StartRaceOn("hairpin-inside-left");
    ExpectTheCaptionOnlyWhileABoostRuns();
}

TEST_F(RaceDisplayTest, TheBoostCaptionShowsOnlyWhileABoostRunsInTheReplay) {
    PlayReplay();
    ExpectTheCaptionOnlyWhileABoostRuns();
}

// A finger held to the right of where it went down over the replayed race turns the view
// around the grid's middle: the camera keeps its distance and keeps the grid in view.
TEST_F(RaceDisplayTest, ADragOverTheReplayTurnsTheViewAroundTheGrid) {
    PlayReplay();
    engine::Transform& camera = engine::Camera::main()->transform();
    const Vector3 middle = camera.parent()->position();
    const Vector3 before = camera.position();
    const engine::Vector2 from = Part<engine::ui::RectTransform>("ReplayViewTouch").rect().center();
    engine::Input::InjectTouch(4, engine::TouchPhase::Began, from);
    Frames();
    for (int n = 0; n < 30; ++n) {
        engine::Input::InjectTouch(4, engine::TouchPhase::Moved, from + engine::Vector2(200.0f, 0.0f));
        Frames();
    }
    engine::Input::InjectTouch(4, engine::TouchPhase::Ended, from + engine::Vector2(200.0f, 0.0f));
    Frames();
    const Vector3 after = camera.position();
    EXPECT_GT(Vector3::Distance(before, after), 0.1f);
    EXPECT_NEAR(Vector3::Distance(after, middle), Vector3::Distance(before, middle), 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f) << "a sideways drag only turns about the vertical";
    const Vector3 seen = engine::Camera::main()->WorldToViewportPoint(middle);
    EXPECT_NEAR(seen.x, 0.5f, 0.05f);
    // Let go, the view stays where it was turned.
    Frames(10);
    EXPECT_TRUE(Vector3::Approx(camera.position(), after, 1e-5f));
}

}  // namespace
