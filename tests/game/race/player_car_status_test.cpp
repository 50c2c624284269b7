#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "race_fixture.h"

namespace race_test {
namespace {

class PlayerCarStatusTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        ui_ = &Interface();
        status_ = ui_->GetComponent<PlayerCarStatus>();
    }
    ControlGameUI* ui_ = nullptr;
    PlayerCarStatus* status_ = nullptr;
};

TEST_F(PlayerCarStatusTest, NumbersCarryOneDigitWithHalvesAwayFromZero) {
    struct Case {
        float value;
        const char* text;
    };
    // As the platform writes a float: from its 7-digit value, so 0.35f (just below 0.35) and
    // 39.35f show their halves rounded up.
    for (const Case& c : {Case{0.06f, "0.1s"}, Case{9.0f, "9.0s"}, Case{792.0f, "792.0s"}, Case{0.25f, "0.3s"},
                          Case{0.35f, "0.4s"}, Case{39.35f, "39.4s"}, Case{12.34f, "12.3s"}, Case{0.0f, "0.0s"},
                          Case{108.0f, "108.0s"}}) {
        status_->SetTotalTime(c.value);
        EXPECT_EQ(status_->textCountTime->text, c.text) << c.value;
    }
}

TEST_F(PlayerCarStatusTest, ClockRunsOnPhysicsStepsOnly) {
    status_->isCountTime = true;
    Frames(3);
    EXPECT_EQ(status_->textCountTime->text, "0.1s");
    EXPECT_NEAR(status_->TotalTime(), 0.06f, 1e-6f);
    // Time scale 0: no physics steps, so no clock.
    engine::Time::SetTimeScale(0.0f);
    Frames(10);
    EXPECT_NEAR(status_->TotalTime(), 0.06f, 1e-6f);
}

TEST_F(PlayerCarStatusTest, SamplesThePlayersEffectiveSpeedInMetresPerSecond) {
    StartPoint& start = GateWithCars(1);
    CarAI* mine = start.GetPlayers(1);
    mine->curspeed = mine->speed = 0.5f;
    mine->stackSpeed = 0.2f;
    status_->isCountTime = true;
    Frames(12);
    ASSERT_EQ(status_->speeds.size(), 1u);
    // Clamped at 0.6 units per second: 108 m/s, not 126.
    EXPECT_FLOAT_EQ(status_->speeds[0], 108.0f);
    EXPECT_FLOAT_EQ(status_->MaxSpeed(), 108.0f);

    // The top speed only ever rises.
    status_->AddToListSpeed(5.4f);
    EXPECT_FLOAT_EQ(status_->MaxSpeed(), 108.0f);
}

TEST_F(PlayerCarStatusTest, ResultsTexts) {
    app_->SetCurrentXZ(12);
    app_->SetCurrentY(3);
    StackIncreaseSpeed& chain = Indicator();
    chain.totalStackGet = 4;
    status_->isCountTime = true;
    status_->time = 20.0f;
    status_->AddToListSpeed(30.6f);
    status_->AddToListSpeed(48.6f);
    status_->CompletePanel();
    EXPECT_EQ(status_->textStackGet->text, "4/6");
    EXPECT_EQ(status_->textMaxSpeed->text, "Top speed 48.6m/s");
    EXPECT_EQ(status_->textAverageSpeed->text, "Average speed 39.6m/s");
    EXPECT_EQ(status_->textDistance->text, "Distance 792.0m");
    EXPECT_FLOAT_EQ(status_->distance, 39.6f * 20.0f);
    EXPECT_EQ(status_->textTotalTime->text, "Total time 20.0s");
    EXPECT_FALSE(status_->isCountTime);

    // Filled once: a second call changes nothing.
    status_->CompletePanel();
    EXPECT_EQ(status_->textMaxSpeed->text, "Top speed 48.6m/s");
}

TEST_F(PlayerCarStatusTest, StackTotalUsesWholeCellsPerFiftyTimesLevels) {
    struct Case {
        int width, height;
        const char* text;
    };
    for (const Case& c : {Case{12, 3, "0/6"}, Case{7, 5, "0/0"}, Case{20, 3, "0/24"}, Case{4, 1, "0/0"}}) {
        app_->SetCurrentXZ(c.width);
        app_->SetCurrentY(c.height);
        status_->isCountTime = true;
        status_->CompletePanel();
        EXPECT_EQ(status_->textStackGet->text, c.text) << c.width << " x " << c.height;
    }
}

TEST_F(PlayerCarStatusTest, ARaceWithoutSamplesShowsZeroNotNaN) {
    status_->isCountTime = true;
    status_->time = 0.1f;
    status_->CompletePanel();
    EXPECT_EQ(status_->textAverageSpeed->text, "Average speed 0.0m/s");
    EXPECT_EQ(status_->textDistance->text, "Distance 0.0m");
}

TEST_F(PlayerCarStatusTest, NothingIsFilledBeforeTheRaceCounts) {
    status_->CompletePanel();
    EXPECT_EQ(status_->textMaxSpeed->text, "Top speed");
    EXPECT_EQ(status_->text1st->text, "");
}

}  // namespace
}  // namespace race_test
