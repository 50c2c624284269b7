#include <gtest/gtest.h>

#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "race_fixture.h"

using engine::Vector3;

namespace race_test {
namespace {

class ControlGameUITest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        ui_ = &Interface();
        status_ = ui_->GetComponent<PlayerCarStatus>();
        start_ = &GateWithCars(1);
        chain_ = &Indicator();
        Frames(1);
    }

    void StartTheRace() {
        start_->SetLineTargetPlayer(0, StraightLane(-0.025f, 0.0f, 80));
        start_->SetLineTargetPlayer(1, StraightLane(0.025f, 0.0f, 80));
        ui_->ButtonStartRace();
    }

    engine::AudioSource& Sound(int car) const { return *start_->GetPlayers(car)->EngineSound(); }

    ControlGameUI* ui_ = nullptr;
    PlayerCarStatus* status_ = nullptr;
    StartPoint* start_ = nullptr;
    StackIncreaseSpeed* chain_ = nullptr;
};

TEST_F(ControlGameUITest, StartRaceSetsEverythingOffAndFollowsThePlayersCar) {
    std::vector<std::string> order;
    ui_->collectPlacedObjects = [&] { order.push_back("collect"); };
    CarAI* followed = nullptr;
    ui_->followCar = [&](CarAI* car) {
        order.push_back("follow");
        followed = car;
    };
    EXPECT_TRUE(Shown(*ui_, 0));
    StartTheRace();
    EXPECT_TRUE(ui_->isStart);
    EXPECT_TRUE(status_->isCountTime);
    EXPECT_FALSE(Shown(*ui_, 0));
    EXPECT_TRUE(Shown(*ui_, 1));
    EXPECT_EQ(order, (std::vector<std::string>{"collect", "follow"}));
    EXPECT_EQ(followed, start_->GetPlayers(1));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(start_->GetPlayers(i)->IsStop());
        EXPECT_TRUE(Sound(i).isPlaying());
    }
    Frames(20);
    EXPECT_GT(start_->GetPlayers(0)->transform().position().z, 0.005f);
    EXPECT_EQ(status_->textCountTime->text, "0.4s");
}

TEST_F(ControlGameUITest, PauseDuringTheRaceStopsCarsClockChainAndSounds) {
    StartTheRace();
    chain_->stack = 1;
    chain_->StackOnChanged();
    Frames(10);

    ui_->OnClickPauseMenu();
    EXPECT_TRUE(ui_->isPause);
    EXPECT_TRUE(Shown(*ui_, 3));
    EXPECT_FALSE(Shown(*ui_, 1));
    EXPECT_FALSE(Shown(*ui_, 0));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(Sound(0).isPlaying());
    EXPECT_FALSE(Sound(1).isPlaying());

    const Vector3 at = start_->GetPlayers(0)->transform().position();
    const float clock = status_->TotalTime();
    const float left = chain_->time;
    const float speed = start_->GetPlayers(0)->curspeed;
    Frames(30);
    EXPECT_EQ(start_->GetPlayers(0)->transform().position(), at);
    EXPECT_EQ(status_->TotalTime(), clock);
    EXPECT_EQ(chain_->time, left);
    EXPECT_EQ(start_->GetPlayers(0)->curspeed, speed);

    ui_->OnClickPauseMenu();
    EXPECT_FALSE(ui_->isPause);
    EXPECT_FALSE(Shown(*ui_, 3));
    EXPECT_TRUE(Shown(*ui_, 1));
    EXPECT_FALSE(Shown(*ui_, 0));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(Sound(0).isPlaying());
    EXPECT_TRUE(Sound(1).isPlaying());
    Frames(5);
    EXPECT_GT(status_->TotalTime(), clock);
}

TEST_F(ControlGameUITest, PauseBeforeTheRaceAndAfterTheFinishLeavesTheSoundsAlone) {
    ui_->OnClickPauseMenu();
    ui_->OnClickPauseMenu();
    EXPECT_TRUE(Shown(*ui_, 0));
    EXPECT_FALSE(Shown(*ui_, 1));
    EXPECT_FALSE(Sound(0).isPlaying());
    EXPECT_FALSE(Sound(1).isPlaying());

    EndPoint& finish = Finish(3.0f);
    Frames(1);
    StartTheRace();
    finish.Arrive(start_->GetPlayers(1)->gameObject());
    ASSERT_TRUE(Shown(*ui_, 2));
    Frames(3);
    const float hummed = Sound(0).time();
    ASSERT_GT(hummed, 0.0f);
    ui_->OnClickPauseMenu();
    // The other car still races: pausing stops only while the player's car drives.
    EXPECT_TRUE(Sound(0).isPlaying());
    ui_->OnClickPauseMenu();
    EXPECT_FALSE(Shown(*ui_, 0));
    EXPECT_FALSE(Shown(*ui_, 1));
    EXPECT_TRUE(Shown(*ui_, 2));
    // Still the same hum, not started over by the resume.
    EXPECT_TRUE(Sound(0).isPlaying());
    EXPECT_GE(Sound(0).time(), hummed);
}

TEST_F(ControlGameUITest, GoingToTheBackgroundOpensThePauseMenuAndComingBackKeepsIt) {
    StartTheRace();
    engine_->SetApplicationPaused(true);
    EXPECT_TRUE(ui_->isPause);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    engine_->SetApplicationPaused(false);
    EXPECT_TRUE(ui_->isPause);
    EXPECT_TRUE(Shown(*ui_, 3));
}

TEST_F(ControlGameUITest, ReplayStartUsesTheLanesItHas) {
    start_->SetLineTargetPlayer(0, StraightLane(-0.025f, 0.0f, 5));
    ui_->StartRace();
    EXPECT_TRUE(ui_->isStart);
    EXPECT_TRUE(status_->isCountTime);
    EXPECT_FALSE(start_->GetPlayers(0)->IsStop());
    EXPECT_EQ(start_->GetPlayers(0)->listTarget.size(), 5u);
    EXPECT_TRUE(Shown(*ui_, 1));
}

const engine::Prefab& TutorialPanel() {
    static const engine::Prefab prefab{"Tutorial", [](engine::GameObject&) {}};
    return prefab;
}

TEST_F(RaceTest, TheFirstGameOpensTheTutorialAndLaterGamesDoNot) {
    for (const bool hadTut : {false, true}) {
        if (hadTut) engine::SettingsStore::Default().SetInt("hadTut", 1);
        ControlGameUI& ui = Interface();
        ui.panelTutorial = &TutorialPanel();
        engine::Time::SetTimeScale(0.0f);
        Frames(1);
        EXPECT_FALSE(ui.isPause);
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(ui.transform().Find("Tutorial") != nullptr, !hadTut) << hadTut;
    }
}

}  // namespace
}  // namespace race_test
