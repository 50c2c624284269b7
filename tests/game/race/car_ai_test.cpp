#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera.h"
#include "engine/math/quaternion.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "engine/audio/audio_source.h"
#include "race_fixture.h"

using engine::Vector3;

namespace race_test {
namespace {

class CarAITest : public RaceTest {
protected:
    // Both cars on the gate; car 0 is the player's and the one under test.
    void SetUp() override {
        RaceTest::SetUp();
        start_ = &GateWithCars(0);
        car_ = start_->GetPlayers(0);
        other_ = start_->GetPlayers(1);
        // Keep the second car out of the way of the first.
        other_->transform().SetPosition({1.0f, 0.0f, 1.0f});
    }

    // Holds the speed where it is, so the distance driven shows the effective speed alone.
    void HoldSpeed(float value) { car_->speed = car_->curspeed = value; }

    StartPoint* start_ = nullptr;
    CarAI* car_ = nullptr;
    CarAI* other_ = nullptr;
};

TEST_F(CarAITest, EffectiveSpeedIsClampedBetweenCrawlAndTopSpeed) {
    struct Case {
        float curspeed, stackSpeed, expected;
    };
    const Case cases[] = {
        {0.5f, 0.2f, 0.6f},  {-0.05f, 0.0f, 0.03f}, {0.22f, 0.0f, 0.22f},
        {0.2f, 0.06f, 0.26f}, {0.0f, 0.0f, 0.03f},   {0.6f, 0.0f, 0.6f},
    };
    for (const Case& c : cases) {
        car_->curspeed = c.curspeed;
        car_->stackSpeed = c.stackSpeed;
        EXPECT_FLOAT_EQ(car_->getCurSpeed(), c.expected) << c.curspeed << " + " << c.stackSpeed;
    }
}

TEST_F(CarAITest, MovesForwardAtTheClampedEffectiveSpeed) {
    struct Case {
        float curspeed, stackSpeed, perSecond;
    };
    for (const Case& c : {Case{0.5f, 0.2f, 0.6f}, Case{-0.05f, 0.0f, 0.03f}, Case{0.22f, 0.0f, 0.22f}}) {
        start_->ReRace(*car_);
        HoldSpeed(c.curspeed);
        car_->stackSpeed = c.stackSpeed;
        const Vector3 before = car_->transform().position();
        Frames(25);
        const Vector3 moved = car_->transform().position() - before;
        EXPECT_NEAR(moved.z, c.perSecond * 0.5f, 2e-4f) << c.curspeed << " + " << c.stackSpeed;
        EXPECT_NEAR(moved.x, 0.0f, 1e-5f);
    }
}

TEST_F(CarAITest, SpeedEasesUpAndDownEachPhysicsStepWithoutStoppingAtTheTarget) {
    car_->SetIsStop(false);
    car_->speed = 0.22f;
    car_->curspeed = 0.1f;
    Frames(10);
    EXPECT_NEAR(car_->curspeed, 0.1f + 10 * 0.02f * 0.05f, 1e-6f);

    car_->curspeed = 0.3f;
    Frames(10);
    EXPECT_NEAR(car_->curspeed, 0.3f - 10 * 0.02f * 0.1f, 1e-6f);

    // Just below the target: one step passes it, the next one brakes back below.
    car_->curspeed = 0.2195f;
    Frames(1);
    EXPECT_FLOAT_EQ(car_->curspeed, 0.2195f + 0.02f * 0.05f);
    EXPECT_GT(car_->curspeed, car_->speed);
    Frames(1);
    EXPECT_LT(car_->curspeed, car_->speed);

    // A stopped car keeps its speed as it is.
    car_->SetIsStop(true);
    car_->curspeed = 0.1f;
    Frames(5);
    EXPECT_FLOAT_EQ(car_->curspeed, 0.1f);
}

TEST_F(CarAITest, ChoosesThePointNearestTheNoseInsideTheRingAndCone) {
    // The car stands at (-0.025, 0, 0) facing +z, its nose a little ahead; the cone is the
    // driver's default (60 degrees) rather than the template's wider one.
    car_->angleAbleLooking = 60.0f;
    const Vector3 c = car_->transform().position();
    const auto at = [&](float degrees, float distance) {
        const float r = degrees * 3.14159265f / 180.0f;
        return c + Vector3(std::sin(r) * distance, 0.0f, std::cos(r) * distance);
    };
    struct Case {
        const char* what;
        std::vector<Vector3> lane;
        Vector3 expected;
    };
    const Vector3 none = Vector3::zero();
    const Case cases[] = {
        {"inside the inner radius", {c + Vector3(0, 0, 0.009f)}, none},
        {"on the outer radius", {c + Vector3(0, 0, 0.1f)}, none},
        {"just inside the outer radius", {c + Vector3(0, 0, 0.099f)}, c + Vector3(0, 0, 0.099f)},
        {"outside the cone", {at(31.0f, 0.05f)}, none},
        {"inside the cone", {at(29.0f, 0.05f)}, at(29.0f, 0.05f)},
        {"behind the car", {c + Vector3(0, 0, -0.05f)}, none},
        {"height ignored by the cone", {c + Vector3(0, 0.04f, 0.05f)}, c + Vector3(0, 0.04f, 0.05f)},
        {"nearer the nose wins over earlier",
         {c + Vector3(0, 0, 0.08f), c + Vector3(0, 0, 0.03f)},
         c + Vector3(0, 0, 0.03f)},
        {"tie: the earlier point wins",
         {c + Vector3(0.01f, 0, 0.05f), c + Vector3(-0.01f, 0, 0.05f)},
         c + Vector3(0.01f, 0, 0.05f)},
        {"tie reversed", {c + Vector3(-0.01f, 0, 0.05f), c + Vector3(0.01f, 0, 0.05f)}, c + Vector3(-0.01f, 0, 0.05f)},
        {"empty lane", {}, none},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(car_->ChooseTargetNote(test.lane), test.expected) << test.what;
    }
}

TEST_F(CarAITest, TurnsTowardsTheTargetWithANoseDownBias) {
    const Vector3 target = car_->transform().position() + Vector3(0.02f, 0.0f, 0.05f);
    car_->listTarget = {target};
    HoldSpeed(0.22f);
    car_->SetIsStop(false);
    Frames(1);
    const Vector3 forward = car_->transform().forward();
    EXPECT_GT(forward.x, 0.02f);
    EXPECT_LT(forward.y, 0.0f);
    // One frame turns by the share dt * speed * 90 of the way, not all of it.
    const float full = Vector3::Angle(Vector3::forward(), Vector3(0.02f, -0.0021f, 0.05f));
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), forward), full * 0.02f * 0.22f * 90.0f, 0.5f);
}

TEST_F(CarAITest, ABoostedCarOnAShortCurveTurnsAsFastAsAnUnboostedOne) {
    // On a short curve the target speed is the crawl less the boost: 0.02 with four stacks,
    // below zero with six. The car still moves at the crawl and must still turn as a car at
    // the crawl does, or it drives straight off the curve.
    const float full = Vector3::Angle(Vector3::forward(), Vector3(0.02f, -0.0021f, 0.05f));
    for (const float stacks : {0.0f, 0.08f, 0.12f}) {
        SCOPED_TRACE(stacks);
        car_->transform().SetPosition(Vector3::zero());
        car_->transform().SetRotation(engine::Quaternion::identity());
        car_->listTarget = {Vector3(0.02f, 0.0f, 0.05f)};
        car_->stackSpeed = stacks;
        HoldSpeed(0.1f - stacks);
        car_->SetIsStop(false);
        Frames(1);
        EXPECT_NEAR(Vector3::Angle(Vector3::forward(), car_->transform().forward()), full * 0.02f * 0.1f * 90.0f, 0.3f);
    }
}

TEST_F(CarAITest, APointAtTheWorldOriginReadsAsNoTarget) {
    // The origin lies ahead of the car inside the ring and cone, yet it is never steered at.
    car_->transform().SetPosition({0.02f, 0.0f, -0.05f});
    car_->listTarget = {Vector3::zero()};
    HoldSpeed(0.22f);
    car_->SetIsStop(false);
    Frames(5);
    EXPECT_TRUE(Vector3::Approx(car_->transform().forward(), Vector3::forward(), 1e-5f));

    // A point a hair away from it is steered at.
    car_->transform().SetPosition({0.02f, 0.0f, -0.05f});
    car_->listTarget = {Vector3(0.0001f, 0.0f, 0.0f)};
    Frames(5);
    EXPECT_LT(car_->transform().forward().x, -0.05f);
}

TEST_F(CarAITest, StoppedCarStandsStillButItsLabelTurnsWithTheCamera) {
    engine::GameObject& view = engine::GameObject::Create("Main Camera");
    view.SetTag("MainCamera");
    view.AddComponent<engine::Camera>();
    view.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    car_->listTarget = StraightLane(-0.025f, 0.0f, 20);
    const Vector3 before = car_->transform().position();
    Frames(10);
    EXPECT_NEAR(Vector3::Distance(car_->transform().position(), before), 0.0f, 1e-4f);
    const Vector3 labelForward = car_->canvasUI->transform().forward();
    EXPECT_NEAR(labelForward.z, 0.0f, 1e-4f);
    EXPECT_GT(labelForward.x, 0.5f);
}

TEST_F(CarAITest, FollowsAStraightLaneOnTheFloor) {
    car_->listTarget = StraightLane(-0.025f, 0.0f, 60);
    car_->SetIsStop(false);
    // From a standstill: the crawl, then 0.05 units per second more every second.
    Frames(100);
    const Vector3 p = car_->transform().position();
    EXPECT_GT(p.z, 0.09f);
    EXPECT_LT(p.z, 0.13f);
    EXPECT_NEAR(p.x, -0.025f, 0.003f);
    EXPECT_NEAR(p.y, race::kCarClearance, 0.003f);
    EXPECT_NEAR(car_->curspeed, 0.1f, 1e-3f);
}

TEST_F(CarAITest, TwoCurvesKeepTheSlowdownUntilTheLastOneIsLeft) {
    engine::GameObject& curveA = Box("CurveA", "curveTrack", {3.0f, 0.0f, 0.0f}, {0.1f, 0.01f, 0.1f});
    engine::GameObject& curveB = Box("CurveB", "curveTrack", {3.2f, 0.0f, 0.0f}, {0.1f, 0.01f, 0.1f});
    car_->rb->SetVelocity({0.0f, 0.0f, 0.3f});

    car_->OnCollisionEnter(ContactWith(curveA));
    EXPECT_FLOAT_EQ(car_->speed, 0.22f / 1.6f);
    EXPECT_EQ(car_->rb->velocity(), Vector3::zero());
    car_->OnCollisionEnter(ContactWith(curveB));
    // The same contact twice is one contact.
    car_->OnCollisionEnter(ContactWith(curveB));
    EXPECT_EQ(car_->otherCollision.size(), 2u);

    car_->OnCollisionExit(ContactWith(curveA));
    EXPECT_FLOAT_EQ(car_->speed, 0.22f / 1.6f);
    car_->OnCollisionExit(ContactWith(curveB));
    EXPECT_FLOAT_EQ(car_->speed, 0.22f);
    EXPECT_TRUE(car_->otherCollision.empty());
}

TEST_F(CarAITest, ShortCurveDropsToExactlyTheCrawlWhateverTheStacks) {
    engine::GameObject& shortCurve = Box("Short", "curverShort", {3.0f, 0.0f, 0.0f}, {0.1f, 0.01f, 0.1f});
    engine::GameObject& curve = Box("Curve", "curveTrack", {3.2f, 0.0f, 0.0f}, {0.1f, 0.01f, 0.1f});
    car_->curspeed = 0.3f;
    car_->stackSpeed = 0.12f;
    car_->OnCollisionEnter(ContactWith(shortCurve));
    EXPECT_FLOAT_EQ(car_->curspeed, 0.1f - 0.12f);
    EXPECT_FLOAT_EQ(car_->speed, car_->curspeed);
    EXPECT_FLOAT_EQ(car_->getCurSpeed(), 0.1f);

    // Leaving the short curve while still on a curve keeps a curve's target speed.
    car_->OnCollisionEnter(ContactWith(curve));
    car_->OnCollisionExit(ContactWith(shortCurve));
    EXPECT_FLOAT_EQ(car_->speed, 0.22f / 1.6f);
    car_->OnCollisionExit(ContactWith(curve));
    EXPECT_FLOAT_EQ(car_->speed, 0.22f);
}

TEST_F(CarAITest, SlopesAreRecordedWithoutTouchingTheSpeed) {
    engine::GameObject& slope = Box("Slope", "slopeTrack", {3.0f, 0.0f, 0.0f}, {0.1f, 0.01f, 0.1f});
    engine::GameObject& curve = Box("Curve", "curveTrack", {3.2f, 0.0f, 0.0f}, {0.1f, 0.01f, 0.1f});
    car_->rb->SetVelocity({0.0f, 0.0f, 0.3f});
    car_->OnCollisionEnter(ContactWith(slope));
    EXPECT_FLOAT_EQ(car_->speed, 0.22f);
    EXPECT_EQ(car_->rb->velocity(), Vector3(0.0f, 0.0f, 0.3f));
    ASSERT_TRUE(car_->CheckHaveCollision("slopeTrack"));

    // A slope does not count as a curve: leaving the curve restores the speed.
    car_->OnCollisionEnter(ContactWith(curve));
    car_->OnCollisionExit(ContactWith(curve));
    EXPECT_FLOAT_EQ(car_->speed, 0.22f);
    car_->OnCollisionExit(ContactWith(slope));
    EXPECT_TRUE(car_->otherCollision.empty());
}

TEST_F(CarAITest, DrivingOverACurvePieceSlowsAndThenRestores) {
    // A curve piece lying on the floor ahead of car 0, a little raised so the car climbs on.
    Box("Curve", "curveTrack", {-0.025f, 0.0005f, 0.15f}, {0.06f, 0.001f, 0.1f});
    car_->listTarget = StraightLane(-0.025f, 0.0f, 80);
    car_->currentSpeed = 0.4f;
    HoldSpeed(0.4f);
    car_->SetIsStop(false);
    float lowest = car_->speed;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        lowest = std::min(lowest, car_->speed);
    }
    EXPECT_FLOAT_EQ(lowest, 0.4f / 1.6f);
    EXPECT_GT(car_->transform().position().z, 0.25f);
    EXPECT_FLOAT_EQ(car_->speed, 0.4f);
    EXPECT_TRUE(car_->otherCollision.empty());
}

TEST_F(CarAITest, DrivingAcrossTwoOverlappingCurvesRestoresOnlyPastTheSecond) {
    // Curve A covers z 0.10 .. 0.20, curve B z 0.17 .. 0.30: the car is on both for a while.
    Box("CurveA", "curveTrack", {-0.025f, 0.0005f, 0.15f}, {0.06f, 0.001f, 0.1f});
    Box("CurveB", "curveTrack", {-0.025f, 0.0005f, 0.235f}, {0.06f, 0.001f, 0.13f});
    car_->listTarget = StraightLane(-0.025f, 0.0f, 80);
    car_->currentSpeed = 0.4f;
    HoldSpeed(0.4f);
    car_->SetIsStop(false);
    float slowedAt = -1.0f;
    float restoredAt = -1.0f;
    int restorations = 0;
    float previous = car_->speed;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        const float z = car_->transform().position().z;
        if (car_->speed != previous) {
            if (car_->speed == 0.4f) {
                ++restorations;
                restoredAt = z;
            } else if (slowedAt < 0.0f) {
                slowedAt = z;
            }
        }
        previous = car_->speed;
    }
    EXPECT_NEAR(slowedAt, 0.1f, 0.02f);
    EXPECT_EQ(restorations, 1);
    EXPECT_NEAR(restoredAt, 0.3f, 0.02f);
    EXPECT_TRUE(car_->otherCollision.empty());
}

TEST_F(CarAITest, OutOfTrackSendsTheCarBackToItsSlotAndItRacesOn) {
    engine::GameObject& out = Box("Out", "outTrack", {3.0f, 0.0f, 0.0f}, {0.1f, 0.01f, 0.1f});
    car_->SetIsStop(false);
    car_->transform().SetPosition({0.3f, 0.0f, 0.7f});
    car_->rb->SetVelocity({0.0f, -0.5f, 0.2f});
    car_->curspeed = 0.15f;
    car_->stackSpeed = 0.04f;
    car_->OnCollisionEnter(ContactWith(out));
    EXPECT_EQ(car_->transform().position(), start_->Slot(0)->position());
    EXPECT_EQ(car_->rb->velocity(), Vector3::zero());
    EXPECT_FALSE(car_->IsStop());
    // Speeds are not reset by the respawn.
    EXPECT_FLOAT_EQ(car_->curspeed, 0.15f);
    EXPECT_FLOAT_EQ(car_->stackSpeed, 0.04f);
}

TEST_F(CarAITest, FallingBelowHeightZeroRespawnsOnTheOwnSlot) {
    other_->transform().SetPosition({0.5f, -0.3f, 0.5f});
    other_->SetIsStop(false);
    Frames(1);
    // Back on its slot, the car races on at once: one step's drive at most from the slot.
    EXPECT_LT(Vector3::Distance(other_->transform().position(), start_->Slot(1)->position()), 0.005f);
    EXPECT_FALSE(other_->IsStop());
}

TEST_F(CarAITest, FinishedCarIsFrozenForGoodAndNeverRespawns) {
    car_->SetIsStop(false);
    car_->ActiveParticleAudio();
    engine::AudioSource* sound = car_->EngineSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying());
    for (int i = 2; i < 4; ++i) {
        EXPECT_TRUE(car_->transform().GetChild(i)->gameObject().GetComponent<engine::ParticleSystem>()->isPlaying());
    }
    car_->StopParticleAudio();
    EXPECT_TRUE(car_->IsStop());
    EXPECT_FALSE(sound->isPlaying());
    for (int i = 2; i < 4; ++i) {
        EXPECT_FALSE(car_->transform().GetChild(i)->gameObject().GetComponent<engine::ParticleSystem>()->isPlaying());
    }
    Frames(1);
    EXPECT_EQ(car_->GetComponent<engine::Rigidbody>(), nullptr);

    // Hanging in the air below height 0: no gravity, no respawn.
    const Vector3 below(0.4f, -0.2f, 0.4f);
    car_->transform().SetPosition(below);
    Frames(20);
    EXPECT_EQ(car_->transform().position(), below);
}

TEST_F(CarAITest, NameLabelsSayYouAndOther) {
    EXPECT_FALSE(car_->canvasUI->activeSelf());
    car_->SetPlayerName();
    other_->SetPlayerName();
    EXPECT_TRUE(car_->canvasUI->activeSelf());
    const auto label = [](CarAI* car) {
        return car->canvasUI->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Text>()->text;
    };
    EXPECT_EQ(label(car_), "You");
    EXPECT_EQ(label(other_), "Other");
}

}  // namespace
}  // namespace race_test
