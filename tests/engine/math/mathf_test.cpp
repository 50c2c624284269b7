#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(Mathf, RoundToEvenSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {
        {12.5f, 12.0f}, {13.5f, 14.0f}, {-12.5f, -12.0f}, {-13.5f, -14.0f}, {0.5f, 0.0f},
        {1.5f, 2.0f},   {2.4f, 2.0f},   {2.6f, 3.0f},     {-2.6f, -3.0f},   {12.500001f, 13.0f},
        // Largest float with a fractional half: the even neighbour is above.
        {8388607.5f, 8388608.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToEven(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
    }
}

TEST(Mathf, FloorAndCeilToIntRoundTowardsTheirSide) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
    EXPECT_EQ(Mathf::FloorToInt(3.0f), 3);
    EXPECT_EQ(Mathf::CeilToInt(3.0f), 3);
}

TEST(Mathf, ClampLerpAndInverseLerpStayInRange) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(7, 2, 5), 5);
    EXPECT_EQ(Mathf::Clamp(1, 2, 5), 2);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);

    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);

    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 2.0f), 0.0f);  // no division by zero
}

TEST(Mathf, MoveTowardsNeverPassesTheTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(5.0f, 5.0f, 3.0f), 5.0f);
}

TEST(Mathf, RepeatAndDeltaAngleWrap) {
    EXPECT_EQ(Mathf::Repeat(7.0f, 5.0f), 2.0f);
    EXPECT_EQ(Mathf::Repeat(-1.0f, 5.0f), 4.0f);
    EXPECT_EQ(Mathf::Repeat(5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::Repeat(370.0f, 360.0f), 10.0f);

    struct Case {
        float current, target, delta;
    };
    const Case cases[] = {
        {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f},
        {0.0f, -180.0f, 180.0f}, {0.0f, 540.0f, 180.0f}, {-90.0f, 270.0f, 0.0f},
        {30.0f, -30.0f, -60.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta) << c.current << " -> " << c.target;

    EXPECT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);  // through 0, not back through 180
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
}

TEST(Mathf, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
    EXPECT_EQ(Mathf::Abs(-2.5f), 2.5f);
    EXPECT_EQ(Mathf::Abs(-3), 3);
    EXPECT_EQ(Mathf::Min(2.0f, -1.0f), -1.0f);
    EXPECT_EQ(Mathf::Max(2, 7), 7);
}

TEST(Mathf, ApproximatelyIsRelative) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1e-3f, 2e-3f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(Mathf, ConstantsConvertDegrees) {
    EXPECT_FLOAT_EQ(180.0f * Mathf::Deg2Rad, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::PI * Mathf::Rad2Deg, 180.0f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
}

TEST(Mathf, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 200; ++frame) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 0.02f);
        ASSERT_LE(value, 10.0f) << "frame " << frame;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // The speed limit holds: at most maxSpeed * deltaTime per frame.
    value = 0.0f;
    velocity = 0.0f;
    float previous = value;
    for (int frame = 0; frame < 50; ++frame) {
        value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.5f, 0.02f, 5.0f);
        EXPECT_LE(value - previous, 5.0f * 0.02f + 1e-5f);
        previous = value;
    }
}

}  // namespace
}  // namespace engine
