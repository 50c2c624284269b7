#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "game/assets/catalogue.h"
#include "game/build/set_line_track.h"
#include "game/race/race_templates.h"
#include "game/race/stack_trigger.h"
#include "race_fixture.h"

using engine::Vector3;

namespace race_test {
namespace {

// The race behaviour on the catalogue's own gate and pickup templates.
class TemplatesTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        race::InstallTemplateHooks();
        ui_ = &Interface();
        start_ = &GateWithCars(0);
        chain_ = &Indicator();
        mine_ = start_->GetPlayers(0);
        theirs_ = start_->GetPlayers(1);
    }

    static engine::GameObject& Pickup(const Vector3& at) {
        return engine::Instantiate(catalogue::StackPrefab(), nullptr, at, engine::Quaternion::identity());
    }

    ControlGameUI* ui_ = nullptr;
    StartPoint* start_ = nullptr;
    StackIncreaseSpeed* chain_ = nullptr;
    CarAI* mine_ = nullptr;
    CarAI* theirs_ = nullptr;
};

TEST_F(TemplatesTest, APickupTouchedByBothCarsAtOnceIsCollectedOnce) {
    // The pickup's trigger lies between the two slots and overlaps both cars.
    engine::GameObject& pickup = Pickup({0.0f, -0.01f, 0.0f});
    mine_->transform().SetPosition({-0.012f, race::kCarClearance, 0.0f});
    theirs_->transform().SetPosition({0.012f, race::kCarClearance, 0.0f});
    // Racing cars: a car waiting on the gate takes no stack.
    mine_->SetIsStop(false);
    theirs_->SetIsStop(false);
    engine::Ref<engine::GameObject> alive = &pickup;
    Frames(1);
    EXPECT_EQ(chain_->totalStackGet, 1);
    EXPECT_EQ(chain_->Stack(), 1);
    EXPECT_FALSE(pickup.transform().GetChild(0)->gameObject().GetComponent<engine::BoxCollider>()->enabled());
    // Gone once its collect effect has played (half a second).
    Frames(10);
    EXPECT_TRUE(alive);
    Frames(30);
    EXPECT_FALSE(alive);
}

TEST_F(TemplatesTest, ADrivingCarCollectsAPickupOnItsLane) {
    Pickup({-0.025f, 0.0f, 0.15f});
    mine_->listTarget = StraightLane(-0.025f, 0.0f, 40);
    mine_->speed = mine_->curspeed = 0.4f;
    mine_->SetIsStop(false);
    Frames(40);
    EXPECT_EQ(chain_->totalStackGet, 1);
    EXPECT_FLOAT_EQ(mine_->stackSpeed, 0.02f);
    EXPECT_FLOAT_EQ(theirs_->stackSpeed, 0.02f);
}

TEST_F(TemplatesTest, StartRaceWalksThePathAndHandsTheLanesToTheCars) {
    // No pieces: each lane runs from its start connector straight onto a finish-gate curve.
    engine::GameObject& container = engine::GameObject::Create("Placed");
    SetLineTrack& path = container.AddComponent<SetLineTrack>();
    start_->transform().parent()->SetParent(&container.transform());
    start_->AddLineTrack();
    engine::Instantiate(catalogue::FinishGatePrefab(), &container.transform(), Vector3(0.0f, 0.0f, 0.3f),
                        engine::Quaternion::identity());
    Frames(1);
    ui_->ButtonStartRace();
    ASSERT_EQ(path.lineChild0.size(), 10u);
    ASSERT_EQ(path.lineChild1.size(), 10u);
    EXPECT_EQ(start_->GetPlayers(0)->listTarget, path.lineChild0);
    EXPECT_EQ(start_->GetPlayers(1)->listTarget, path.lineChild1);
    EXPECT_LT(path.lineChild0.front().x, path.lineChild1.front().x);
}

TEST_F(TemplatesTest, TheFinishGateTemplateStopsACarDrivingThroughIt) {
    engine::Instantiate(catalogue::FinishGatePrefab(), nullptr, Vector3(0.0f, 0.0f, 0.3f), engine::Quaternion::identity());
    Frames(1);
    ASSERT_NE(EndPoint::Instance.Get(), nullptr);
    mine_->listTarget = StraightLane(-0.025f, 0.0f, 60);
    ui_->GetComponent<PlayerCarStatus>()->isCountTime = true;
    mine_->speed = mine_->curspeed = 0.4f;
    start_->StartRace();
    Frames(100);
    ASSERT_EQ(EndPoint::Instance->playerComplete.size(), 1u);
    EXPECT_TRUE(mine_->IsStop());
    EXPECT_NEAR(mine_->transform().position().z, 0.3f, 0.05f);
    EXPECT_TRUE(Shown(*ui_, 2));
    EXPECT_EQ(EndPoint::Instance->FinishSound()->clip, EndPoint::Instance->clip1st);
    EXPECT_NE(EndPoint::Instance->clip1st, nullptr);
}

TEST_F(TemplatesTest, TheStartGateTemplateSpawnsBothCarsOnItsSlots) {
    engine::GameObject& gate =
        engine::Instantiate(catalogue::StartGatePrefab(), nullptr, Vector3(1.0f, 0.0f, 1.0f), engine::Quaternion::identity());
    auto* start = gate.GetComponentInChildren<StartPoint>();
    ASSERT_NE(start, nullptr);
    app_->SetCurrentColor(engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    start->SpawnRandomPlayer();
    for (int i = 0; i < 2; ++i) {
        CarAI* car = start->GetPlayers(i);
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(car->gameObject().CompareTag("Player"));
        EXPECT_EQ(car->transform().position(), start->Slot(i)->position());
    }
    ASSERT_NE(start->GetPlayer(), nullptr);

}

TEST_F(TemplatesTest, CarsFromTheStartGateDriveOffAtEverySpeedWithoutDroppingBelowTheRoad) {
    // Lanes lie at road level, as the pieces' lane curves do; the car rides above them, and
    // its nose-down pitch towards them must not push it under height 0 (a respawn). The gate
    // stands where the game's lowest roads are: the grid is raised 0.02 above the ground.
    for (const float speed : {0.03f, 0.22f, 0.6f}) {
        engine::GameObject& gate = engine::Instantiate(catalogue::StartGatePrefab(), nullptr, Vector3(speed - 0.5f, 0.02f, 1.0f),
                                                       engine::Quaternion::identity());
        StartPoint* start = gate.GetComponentInChildren<StartPoint>();
        start->SpawnHasIdPlayer(0);
        CarAI* car = start->GetPlayers(0);
        start->GetPlayers(1)->transform().SetPosition({-3.0f, 0.0f, -3.0f});
        const Vector3 from = car->transform().position();
        const Vector3 ahead = car->transform().forward();
        std::vector<Vector3> lane;
        for (int k = 1; k <= 200; ++k) lane.push_back(Vector3(from.x, 0.02f, from.z) + ahead * (0.011f * static_cast<float>(k)));
        start->SetLineTargetPlayer(0, lane);
        car->speed = car->curspeed = speed;
        start->StartRace();
        float lowest = 1.0f;
        for (int f = 0; f < 150; ++f) {
            Frames(1);
            lowest = std::min(lowest, car->transform().position().y);
        }
        EXPECT_GT(lowest, 0.0f) << speed;
        EXPECT_NEAR(Vector3::Distance(car->transform().position(), from), speed * 3.0f, speed * 0.1f) << speed;
        car->StopParticleAudio();
    }
}

}  // namespace
}  // namespace race_test
