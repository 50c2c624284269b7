#include <gtest/gtest.h>

#include "race_fixture.h"

using engine::Vector3;

namespace race_test {
namespace {

class EndPointTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        ui_ = &Interface();
        status_ = ui_->GetComponent<PlayerCarStatus>();
        start_ = &GateWithCars(0);
        finish_ = &Finish(0.5f);
        Frames(1);
        status_->isCountTime = true;
        mine_ = start_->GetPlayers(0);
        theirs_ = start_->GetPlayers(1);
        // 0.05 apart when the first one arrives.
        mine_->transform().SetPosition({0.0f, 0.01f, 0.5f});
        theirs_->transform().SetPosition({0.03f, 0.01f, 0.54f});
    }

    std::string Text(const engine::Ref<engine::ui::Text>& text) const { return text->text; }

    ControlGameUI* ui_ = nullptr;
    PlayerCarStatus* status_ = nullptr;
    StartPoint* start_ = nullptr;
    EndPoint* finish_ = nullptr;
    CarAI* mine_ = nullptr;
    CarAI* theirs_ = nullptr;
};

TEST_F(EndPointTest, PlayerFirstIsFirstPlaceWithTheGapBehind) {
    EXPECT_FALSE(finish_->Effect()->GetComponent<engine::ParticleSystem>()->isPlaying());
    finish_->Arrive(mine_->gameObject());
    EXPECT_NEAR(finish_->distanceTwoPlayer, 0.05f, 1e-6f);
    EXPECT_TRUE(finish_->Effect()->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_EQ(finish_->FinishSound()->clip, finish_->clip1st);
    EXPECT_TRUE(finish_->FinishSound()->isPlaying());
    EXPECT_TRUE(mine_->IsStop());
    EXPECT_TRUE(Shown(*ui_, 2));
    EXPECT_FALSE(Shown(*ui_, 1));
    EXPECT_EQ(Text(status_->text1st), "1st");
    EXPECT_EQ(Text(status_->textDistanceTwoPlayer), "Distance 2nd: -9.0m");

    // The other car arriving later changes neither the gap nor the sound: the jingle plays on
    // instead of starting over.
    Frames(5);
    const float played = finish_->FinishSound()->time();
    ASSERT_GT(played, 0.0f);
    theirs_->transform().SetPosition({2.0f, 0.01f, 2.0f});
    finish_->Arrive(theirs_->gameObject());
    EXPECT_NEAR(finish_->distanceTwoPlayer, 0.05f, 1e-6f);
    EXPECT_EQ(finish_->FinishSound()->clip, finish_->clip1st);
    EXPECT_FLOAT_EQ(finish_->FinishSound()->time(), played);
    ASSERT_EQ(finish_->playerComplete.size(), 2u);
    EXPECT_EQ(finish_->playerComplete[1].Get(), theirs_);
    EXPECT_TRUE(theirs_->IsStop());
}

TEST_F(EndPointTest, OtherCarFirstFixesTheGapAndTheResultsWaitForThePlayer) {
    finish_->Arrive(theirs_->gameObject());
    EXPECT_EQ(finish_->FinishSound()->clip, finish_->clip2nd);
    EXPECT_FALSE(Shown(*ui_, 2));
    EXPECT_TRUE(status_->isCountTime);

    mine_->transform().SetPosition({1.0f, 0.01f, 1.0f});
    finish_->Arrive(mine_->gameObject());
    EXPECT_TRUE(Shown(*ui_, 2));
    EXPECT_EQ(Text(status_->text1st), "2nd");
    EXPECT_EQ(Text(status_->textDistanceTwoPlayer), "Distance 1st: +9.0m");
    EXPECT_FALSE(status_->isCountTime);
}

TEST_F(EndPointTest, OnlyCarsCountAndEachCarOnce) {
    engine::GameObject& stranger = Box("Ball", "Untagged", {0.0f, 0.1f, 0.5f}, {0.01f, 0.01f, 0.01f});
    finish_->Arrive(stranger);
    EXPECT_FALSE(finish_->hasDistance);

    finish_->Arrive(theirs_->gameObject());
    // Part way into the jingle: a repeated arrival must not start it over.
    finish_->FinishSound()->SetTime(0.2f);
    const float played = finish_->FinishSound()->time();
    ASSERT_GT(played, 0.0f);
    finish_->Arrive(theirs_->gameObject());
    EXPECT_EQ(finish_->playerComplete.size(), 1u);
    EXPECT_FLOAT_EQ(finish_->FinishSound()->time(), played);
}

TEST_F(EndPointTest, ACarDrivingIntoTheGateArrivesAndStaysThere) {
    mine_->transform().SetPosition(start_->Slot(0)->position());
    theirs_->transform().SetPosition(start_->Slot(1)->position());
    mine_->listTarget = StraightLane(-0.025f, 0.0f, 70);
    mine_->speed = mine_->curspeed = 0.5f;
    start_->StartRace();
    Frames(80);
    ASSERT_EQ(finish_->playerComplete.size(), 1u);
    EXPECT_EQ(finish_->playerComplete[0].Get(), mine_);
    EXPECT_EQ(mine_->GetComponent<engine::Rigidbody>(), nullptr);
    const Vector3 stopped = mine_->transform().position();
    EXPECT_NEAR(stopped.z, 0.5f, 0.03f);
    Frames(20);
    EXPECT_EQ(mine_->transform().position(), stopped);
    EXPECT_TRUE(Shown(*ui_, 2));
}

}  // namespace
}  // namespace race_test
