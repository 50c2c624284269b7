#include "engine/math/vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

const float kHalfSqrt2 = std::sqrt(0.5f);

#define EXPECT_VEC3_NEAR(actual, expected, eps)                                                    \
    EXPECT_TRUE(Vector3::Approx((actual), (expected), (eps))) << "actual " << (actual) << "\nexpected " \
                                                              << (expected)

TEST(Vector3, AxesAreLeftHandedWithTheUsualCrossProduct) {
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::right()), Vector3::back());
    EXPECT_EQ(-Vector3::up(), Vector3::down());
    EXPECT_EQ(-Vector3::right(), Vector3::left());
}

TEST(Vector3, OperatorsAndIndex) {
    Vector3 v{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(v + Vector3(1.0f, 1.0f, 1.0f), Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(v - Vector3::one(), Vector3(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(0.5f * v, Vector3(0.5f, 1.0f, 1.5f));
    EXPECT_EQ(v / 2.0f, Vector3(0.5f, 1.0f, 1.5f));
    v += Vector3::one();
    v *= 2.0f;
    v -= Vector3(4.0f, 0.0f, 0.0f);
    v /= 2.0f;
    EXPECT_EQ(v, Vector3(0.0f, 3.0f, 4.0f));
    EXPECT_EQ(v.magnitude(), 5.0f);
    v[2] = -1.0f;
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 3.0f);
    EXPECT_EQ(v[2], -1.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
    EXPECT_EQ(Vector3::Scale(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 0.5f, -1.0f)), Vector3(2.0f, 1.0f, -3.0f));
    EXPECT_EQ(Vector3::Min(Vector3(1.0f, 5.0f, -2.0f), Vector3(3.0f, 0.0f, -1.0f)), Vector3(1.0f, 0.0f, -2.0f));
    EXPECT_EQ(Vector3::Max(Vector3(1.0f, 5.0f, -2.0f), Vector3(3.0f, 0.0f, -1.0f)), Vector3(3.0f, 5.0f, -1.0f));
}

TEST(Vector3, NormalizedCutsOffAt1e5) {
    EXPECT_EQ(Vector3(0.0f, 3.0f, 4.0f).normalized(), Vector3(0.0f, 0.6f, 0.8f));
    EXPECT_EQ(Vector3(1e-5f, 0.0f, 0.0f).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3(2e-5f, 0.0f, 0.0f).normalized(), Vector3::right());
    Vector3 v{0.0f, 0.0f, -7.0f};
    v.Normalize();
    EXPECT_EQ(v, Vector3::back());
}

TEST(Vector3, Angle) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), 90.0f},
        {Vector3::forward(), Vector3::back(), 180.0f},
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 0.0f), 45.0f},
        {Vector3(0.0f, 0.0f, 2.0f), Vector3(0.0f, 0.0f, 5.0f), 0.0f},
        {Vector3::zero(), Vector3::forward(), 0.0f},
        // Magnitudes multiply to 1e-16, under the 1e-15 floor.
        {Vector3(1e-8f, 0.0f, 0.0f), Vector3(0.0f, 1e-8f, 0.0f), 0.0f},
        // Magnitudes multiply to 1e-14: still an angle.
        {Vector3(1e-7f, 0.0f, 0.0f), Vector3(0.0f, 1e-7f, 0.0f), 90.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f) << c.from << " " << c.to;
    }
}

TEST(Vector3, AngleOfParallelVectorsIsNeverNaN) {
    // For some pairs of parallel vectors the rounded cosine exceeds 1; look for one so that
    // the clamp is really exercised.
    bool found = false;
    for (int i = 1; i < 2000 && !found; ++i) {
        const Vector3 v{0.1f * static_cast<float>(i), 0.37f, -1.3f + 0.01f * static_cast<float>(i)};
        const Vector3 w = v * 3.3f;
        const float cosine = Vector3::Dot(v, w) / std::sqrt(v.sqrMagnitude() * w.sqrMagnitude());
        if (cosine <= 1.0f) continue;
        found = true;
        EXPECT_EQ(Vector3::Angle(v, w), 0.0f) << v;
    }
    EXPECT_TRUE(found) << "no vector with a rounded cosine above 1 in the sample";
    EXPECT_NEAR(Vector3::Angle(Vector3(0.3f, 0.1f, 0.2f), -Vector3(0.3f, 0.1f, 0.2f)), 180.0f, 1e-3f);
}

TEST(Vector3, SignedAngleFollowsPositiveYaw) {
    struct Case {
        Vector3 from, to, axis;
        float degrees;
    };
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), Vector3::up(), 90.0f},
        {Vector3::forward(), Vector3::left(), Vector3::up(), -90.0f},
        {Vector3::forward(), Vector3::right(), Vector3::down(), -90.0f},
        {Vector3::right(), Vector3::forward(), Vector3::up(), -90.0f},
        {Vector3::forward(), Vector3(1.0f, 0.0f, 1.0f), Vector3::up(), 45.0f},
        {Vector3::forward(), Vector3::down(), Vector3::right(), 90.0f},  // positive pitch looks down
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.degrees, 1e-4f) << c.from << " " << c.to;
    }
}

TEST(Vector3, ProjectAndProjectOnPlane) {
    const Vector3 v{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(Vector3::Project(v, Vector3(0.0f, 5.0f, 0.0f)), Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_VEC3_NEAR(Vector3::Project(v, Vector3(1.0f, 1.0f, 0.0f)), Vector3(1.5f, 1.5f, 0.0f), 1e-6f);
    EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3(0.0f, 3.0f, 0.0f)), Vector3(1.0f, 0.0f, 3.0f));
    EXPECT_VEC3_NEAR(Vector3::ProjectOnPlane(v, Vector3(1.0f, 1.0f, 0.0f)), Vector3(-0.5f, 0.5f, 3.0f), 1e-6f);
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::zero()), v);
}

TEST(Vector3, MoveTowardsStopsAtTheTarget) {
    struct Case {
        Vector3 current, target;
        float maxDelta;
        Vector3 expected;
    };
    const Case cases[] = {
        {Vector3::zero(), Vector3(10.0f, 0.0f, 0.0f), 3.0f, Vector3(3.0f, 0.0f, 0.0f)},
        {Vector3::zero(), Vector3(0.0f, 3.0f, 4.0f), 2.5f, Vector3(0.0f, 1.5f, 2.0f)},
        {Vector3::zero(), Vector3(1.0f, 0.0f, 0.0f), 5.0f, Vector3(1.0f, 0.0f, 0.0f)},
        {Vector3::one(), Vector3::one(), 0.0f, Vector3::one()},
        {Vector3::zero(), Vector3(1.0f, 0.0f, 0.0f), -1.0f, Vector3(-1.0f, 0.0f, 0.0f)},  // backs away
    };
    for (const Case& c : cases) {
        EXPECT_VEC3_NEAR(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected, 1e-6f);
    }
}

TEST(Vector3, LerpClampsAndLerpUnclampedExtrapolates) {
    const Vector3 a{0.0f, 0.0f, 0.0f};
    const Vector3 b{2.0f, 4.0f, -8.0f};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(0.5f, 1.0f, -2.0f));
    EXPECT_EQ(Vector3::Lerp(a, b, 1.5f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -0.5f), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 1.5f), Vector3(3.0f, 6.0f, -12.0f));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    struct Case {
        Vector3 a, b;
        float t;
        Vector3 expected;
    };
    const Case cases[] = {
        {Vector3::forward(), Vector3::right(), 0.5f, Vector3(kHalfSqrt2, 0.0f, kHalfSqrt2)},
        // Length 1 to 3: half way is length 2 at 45 degrees.
        {Vector3::forward(), 3.0f * Vector3::right(), 0.5f, Vector3(std::sqrt(2.0f), 0.0f, std::sqrt(2.0f))},
        {Vector3::forward(), Vector3::up(), 1.0f / 3.0f, Vector3(0.0f, 0.5f, std::sqrt(0.75f))},
        {Vector3::forward(), Vector3::right(), 1.5f, Vector3::right()},  // t clamped
        {Vector3::forward(), Vector3::right(), -1.0f, Vector3::forward()},
        {Vector3::zero(), 2.0f * Vector3::right(), 0.5f, Vector3::right()},  // no direction: straight lerp
        {2.0f * Vector3::up(), 2.0f * Vector3::up(), 0.7f, 2.0f * Vector3::up()},
    };
    for (const Case& c : cases) {
        EXPECT_VEC3_NEAR(Vector3::Slerp(c.a, c.b, c.t), c.expected, 1e-5f) << c.a << " " << c.b << " t=" << c.t;
    }
    // A straight line is not a slerp: the midpoint keeps its length.
    EXPECT_NEAR(Vector3::Lerp(Vector3::forward(), Vector3::right(), 0.5f).magnitude(), kHalfSqrt2, 1e-6f);

    // Opposite directions: half way is some perpendicular, of the blended length.
    const Vector3 mid = Vector3::Slerp(Vector3::forward(), 3.0f * Vector3::back(), 0.5f);
    EXPECT_NEAR(mid.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(mid, Vector3::forward()), 0.0f, 1e-5f);

    EXPECT_VEC3_NEAR(Vector3::SlerpUnclamped(Vector3::forward(), Vector3::right(), 2.0f), Vector3::back(), 1e-5f);
}

TEST(Vector3, ReflectAndClampMagnitude) {
    EXPECT_EQ(Vector3::Reflect(Vector3(1.0f, -1.0f, 0.0f), Vector3::up()), Vector3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0.0f, 3.0f, 4.0f), 2.5f), Vector3(0.0f, 1.5f, 2.0f));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0.0f, 3.0f, 4.0f), 10.0f), Vector3(0.0f, 3.0f, 4.0f));
}

TEST(Vector3, SmoothDampReachesTheTarget) {
    Vector3 position = Vector3::zero();
    Vector3 velocity = Vector3::zero();
    const Vector3 target{1.0f, 2.0f, -3.0f};
    for (int frame = 0; frame < 300; ++frame) {
        position = Vector3::SmoothDamp(position, target, velocity, 0.2f, 0.02f);
        ASSERT_LE(Vector3::Distance(Vector3::zero(), position), target.magnitude() + 1e-5f) << "overshoot at " << frame;
    }
    EXPECT_VEC3_NEAR(position, target, 1e-4f);
}

TEST(Vector3, Text) {
    EXPECT_EQ(Vector3(0.5f, -1.0f, 2.0f).ToString(), "(0.50, -1.00, 2.00)");
    EXPECT_EQ(Vector3(-123.456f, 0.0f, 1000.0f).ToString(), "(-123.46, 0.00, 1000.00)");
    std::ostringstream os;
    os << Vector3(0.1f, -2.0f, 1e-7f);
    EXPECT_EQ(os.str(), "(0.1, -2, 1e-07)");
}

TEST(Vector3, ApproxIsComponentWise) {
    EXPECT_TRUE(Vector3::Approx(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.000001f, 2.0f, 2.999999f)));
    EXPECT_FALSE(Vector3::Approx(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 2.0f, 3.001f)));
    EXPECT_TRUE(Vector3::Approx(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 2.0f, 3.001f), 0.01f));
}

}  // namespace
}  // namespace engine
