#include <gtest/gtest.h>

#include "game/race/car_progress.h"
#include "race_fixture.h"

using engine::Vector3;

namespace race_test {
namespace {

// Both cars on the gate with a straight lane each along +z, the race interface and a finish
// gate far ahead; car 0 is the player's.
class CarProgressTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        ui_ = &Interface();
        status_ = ui_->GetComponent<PlayerCarStatus>();
        start_ = &GateWithCars(0);
        Finish(3.0f);
        Frames(1);
        for (int i = 0; i < 2; ++i) start_->GetPlayers(i)->listTarget = StraightLane(i == 0 ? -0.025f : 0.025f, 0.0f, 200);
        status_->isCountTime = true;
        start_->StartRace();
        mine_ = start_->GetPlayers(0);
        theirs_ = start_->GetPlayers(1);
    }

    CarProgress& Progress(CarAI* car) { return *CarProgress::Of(car); }
    std::string Text(const engine::Ref<engine::ui::Text>& text) const { return text->text; }

    ControlGameUI* ui_ = nullptr;
    PlayerCarStatus* status_ = nullptr;
    StartPoint* start_ = nullptr;
    CarAI* mine_ = nullptr;
    CarAI* theirs_ = nullptr;
};

TEST_F(CarProgressTest, ThreeRespawnsWithoutGettingFurtherTakeTheCarOut) {
    Frames(50);
    const int furthest = Progress(mine_).furthest;
    ASSERT_GT(furthest, 0);
    // Two falls; then the car gets further than ever before, which clears the count.
    mine_->ObjectDestroy();
    mine_->ObjectDestroy();
    EXPECT_EQ(Progress(mine_).respawnsWithoutProgress, 2);
    Frames(100);
    EXPECT_GT(Progress(mine_).furthest, furthest);
    EXPECT_EQ(Progress(mine_).respawnsWithoutProgress, 0);
    mine_->ObjectDestroy();
    mine_->ObjectDestroy();
    EXPECT_FALSE(Progress(mine_).isOut);
    EXPECT_FALSE(mine_->IsStop());
    // The third fall in a row without getting on.
    mine_->ObjectDestroy();
    EXPECT_TRUE(Progress(mine_).isOut);
    EXPECT_EQ(Progress(mine_).respawns, 5);
    // Out: it stands still on its slot, and the player reads the results at once.
    EXPECT_TRUE(mine_->IsStop());
    const Vector3 at = mine_->transform().position();
    Frames(20);
    EXPECT_EQ(mine_->transform().position(), at);
    EXPECT_TRUE(Shown(*ui_, 2));
    EXPECT_EQ(Text(status_->text1st), "Could not finish");
    EXPECT_EQ(Text(status_->textDistanceTwoPlayer), "");
    // The other car races on.
    EXPECT_FALSE(theirs_->IsStop());
}

TEST_F(CarProgressTest, TwentySecondsWithoutGettingOnTakeTheCarOut) {
    // A wall across the other car's lane: it drives into it and gets no further.
    Box("Wall", "Untagged", {0.025f, 0.05f, 0.15f}, {0.04f, 0.1f, 0.02f});
    Frames(100);
    const float stuckFrom = Progress(theirs_).secondsWithoutProgress;
    ASSERT_LT(stuckFrom, 1.0f);
    // Just short of 20 s without getting on, it still races; then it is out.
    const int frames = static_cast<int>((CarProgress::kSecondsAllowed - 0.5f) / kFrame);
    Frames(frames - static_cast<int>(stuckFrom / kFrame));
    EXPECT_FALSE(Progress(theirs_).isOut);
    EXPECT_FALSE(theirs_->IsStop());
    Frames(50);
    EXPECT_TRUE(Progress(theirs_).isOut);
    EXPECT_TRUE(theirs_->IsStop());
    EXPECT_EQ(Progress(theirs_).respawns, 0);
    // The player's car goes on and never stood still that long.
    EXPECT_FALSE(Progress(mine_).isOut);
    EXPECT_FALSE(Shown(*ui_, 2));
}

// The player's car arrives while the other one is out: the line about the other car says it
// could not finish.
TEST_F(CarProgressTest, AnOutOpponentsLineSaysItCouldNotFinish) {
    Progress(theirs_).TakeOut();
    EXPECT_FALSE(Shown(*ui_, 2));
    EndPoint::Instance.Get()->Arrive(mine_->gameObject());
    EXPECT_TRUE(Shown(*ui_, 2));
    EXPECT_EQ(Text(status_->text1st), "1st");
    EXPECT_EQ(Text(status_->textDistanceTwoPlayer), "Could not finish");
}

}  // namespace
}  // namespace race_test
