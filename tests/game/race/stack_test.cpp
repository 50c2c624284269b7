#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "race_fixture.h"

using engine::Vector3;

namespace race_test {
namespace {

class StackTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        start_ = &GateWithCars(0);
        chain_ = &Indicator();
        mine_ = start_->GetPlayers(0);
        theirs_ = start_->GetPlayers(1);
    }

    void Collect() {
        chain_->stack += 1;
        chain_->StackOnChanged();
    }

    StartPoint* start_ = nullptr;
    StackIncreaseSpeed* chain_ = nullptr;
    CarAI* mine_ = nullptr;
    CarAI* theirs_ = nullptr;
};

TEST_F(StackTest, EachCollectionBoostsBothCarsAndRestartsTheChain) {
    EXPECT_FALSE(chain_->Indicator()->activeSelf());
    for (int n = 1; n <= 3; ++n) {
        Collect();
        // Every collection chirps from the start.
        EXPECT_TRUE(chain_->soundCollect->isPlaying());
        EXPECT_EQ(chain_->soundCollect->time(), 0.0f);
        EXPECT_EQ(chain_->time, 10.0f);
        Frames(1);
        EXPECT_NEAR(Ring(*chain_).fillAmount, 0.998f, 1e-5f);
        Frames(50);
    }
    EXPECT_FLOAT_EQ(mine_->stackSpeed, 0.06f);
    EXPECT_FLOAT_EQ(theirs_->stackSpeed, 0.06f);
    EXPECT_EQ(Count(*chain_), "3");
    EXPECT_TRUE(chain_->Indicator()->activeSelf());
    EXPECT_EQ(chain_->totalStackGet, 3);
}

TEST_F(StackTest, TheChainEndsTenSecondsAfterTheLastCollectionForBothCars) {
    Collect();
    Collect();
    Collect();
    Frames(125);
    EXPECT_NEAR(Ring(*chain_).fillAmount, 0.75f, 1e-4f);
    Frames(376);
    EXPECT_EQ(chain_->Stack(), 0);
    EXPECT_FALSE(chain_->isStartCD);
    EXPECT_FALSE(chain_->Indicator()->activeSelf());
    EXPECT_EQ(mine_->stackSpeed, 0.0f);
    EXPECT_EQ(theirs_->stackSpeed, 0.0f);
    EXPECT_EQ(chain_->totalStackGet, 3);

    Collect();
    EXPECT_FLOAT_EQ(mine_->stackSpeed, 0.02f);
    EXPECT_FLOAT_EQ(theirs_->stackSpeed, 0.02f);
    EXPECT_EQ(Count(*chain_), "1");
}

TEST_F(StackTest, PausedTimeHoldsTheChain) {
    Collect();
    Frames(10);
    const float left = chain_->time;
    engine::Time::SetTimeScale(0.0f);
    Frames(600);
    EXPECT_EQ(chain_->time, left);
    EXPECT_FLOAT_EQ(mine_->stackSpeed, 0.02f);
}

}  // namespace
}  // namespace race_test
