#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace engine {
namespace {

#define EXPECT_VEC3_NEAR(actual, expected, eps)                                                         \
    EXPECT_TRUE(Vector3::Approx((actual), (expected), (eps))) << "actual " << (actual) << "\nexpected " \
                                                              << (expected)
#define EXPECT_ROT_NEAR(actual, expected, eps)                                                             \
    EXPECT_TRUE(Quaternion::Approx((actual), (expected), (eps))) << "actual " << (actual) << "\nexpected " \
                                                                 << (expected)

const float kHalfSqrt2 = std::sqrt(0.5f);

TEST(Quaternion, PositiveYawTakesForwardIntoRight) {
    EXPECT_VEC3_NEAR(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f), 1e-6f);
    EXPECT_VEC3_NEAR(Quaternion::AngleAxis(90.0f, Vector3::up()) * Vector3::forward(), Vector3::right(), 1e-6f);
    EXPECT_VEC3_NEAR(Quaternion::Euler(0.0f, -90.0f, 0.0f) * Vector3::forward(), Vector3::left(), 1e-6f);
    EXPECT_VEC3_NEAR(Quaternion::Euler(0.0f, 180.0f, 0.0f) * Vector3::forward(), Vector3::back(), 1e-6f);
}

TEST(Quaternion, HeadingQuarterTurnMovesAnOffsetFromZToX) {
    // A quarter-turn heading as stored by pieces: (0, sqrt(1/2), 0, sqrt(1/2)).
    const float a = std::sqrt(0.5f);
    const Quaternion heading{0.0f, a, 0.0f, a};
    EXPECT_VEC3_NEAR(heading * Vector3(0.0f, 0.0f, 0.1f), Vector3(0.1f, 0.0f, 0.0f), 1e-7f);
    EXPECT_ROT_NEAR(heading, Quaternion::Euler(0.0f, 90.0f, 0.0f), 1e-7f);
}

TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
    // Each case gives a different answer under any other order of the three turns.
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        // Pitch first takes forward down; yaw then leaves down alone. (Yaw first would give right.)
        {{90.0f, 90.0f, 0.0f}, Vector3::forward(), Vector3::down()},
        // Roll takes up to left, yaw takes left to forward. (Yaw first would give left.)
        {{0.0f, 90.0f, 90.0f}, Vector3::up(), Vector3::forward()},
        // Roll takes right to up, pitch takes up to forward. (Pitch first would give up.)
        {{90.0f, 0.0f, 90.0f}, Vector3::right(), Vector3::forward()},
        // All three: roll right->up, pitch up->forward, yaw forward->right.
        {{90.0f, 90.0f, 90.0f}, Vector3::right(), Vector3::right()},
        // Roll up->left, pitch leaves left, yaw left->forward.
        {{90.0f, 90.0f, 90.0f}, Vector3::up(), Vector3::forward()},
    };
    for (const Case& c : cases) {
        EXPECT_VEC3_NEAR(Quaternion::Euler(c.euler) * c.in, c.out, 1e-6f) << "euler " << c.euler << " of " << c.in;
    }

    const Vector3 angles[] = {{10.0f, 20.0f, 30.0f}, {-45.0f, 200.0f, 75.0f}, {170.0f, -33.0f, 12.5f}};
    for (const Vector3& e : angles) {
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_ROT_NEAR(Quaternion::Euler(e), composed, 1e-6f) << e;
    }
}

TEST(Quaternion, QuarterTurnsAreExact) {
    EXPECT_EQ(Quaternion::Euler(0.0f, 180.0f, 0.0f), Quaternion(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Quaternion::Euler(0.0f, 360.0f, 0.0f), Quaternion(0.0f, 0.0f, 0.0f, -1.0f));
    EXPECT_EQ(Quaternion::Euler(0.0f, 0.0f, 0.0f), Quaternion::identity());
    EXPECT_EQ(Quaternion::AngleAxis(-180.0f, Vector3::right()), Quaternion(-1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Quaternion::Euler(0.0f, 180.0f, 0.0f) * Vector3(0.0f, 0.0f, 0.1f), Vector3(0.0f, 0.0f, -0.1f));
}

TEST(Quaternion, EulerAnglesAreNormalisedTo0To360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{-10.0f, 370.0f, 0.0f}, {350.0f, 10.0f, 0.0f}},
        {{0.0f, -90.0f, 0.0f}, {0.0f, 270.0f, 0.0f}},
        {{0.0f, 90.0f, 0.0f}, {0.0f, 90.0f, 0.0f}},
        {{30.0f, 45.0f, 60.0f}, {30.0f, 45.0f, 60.0f}},
        {{0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, 330.0f}},
        {{0.0f, 720.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{-89.0f, 10.0f, 20.0f}, {271.0f, 10.0f, 20.0f}},
        // Pitch past 90 comes back as the equivalent with yaw and roll turned half round.
        {{180.0f, 0.0f, 0.0f}, {0.0f, 180.0f, 180.0f}},
        {{100.0f, 0.0f, 0.0f}, {80.0f, 180.0f, 180.0f}},
    };
    for (const Case& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_VEC3_NEAR(e, c.out, 2e-3f) << "from " << c.in;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << c.in;
            EXPECT_LT(e[i], 360.0f) << c.in;
        }
    }
    // No -0 or 359.99 for a plain heading.
    const Vector3 heading = Quaternion::Euler(0.0f, 270.0f, 0.0f).eulerAngles();
    EXPECT_EQ(heading.x, 0.0f);
    EXPECT_FALSE(std::signbit(heading.x));
    EXPECT_EQ(heading.z, 0.0f);
    EXPECT_EQ(Quaternion::identity().eulerAngles(), Vector3::zero());

    // Quarter-turn headings, as pieces are turned, read back exactly.
    struct Heading {
        float in, out;
    };
    const Heading headings[] = {{0.0f, 0.0f},     {90.0f, 90.0f},   {180.0f, 180.0f}, {270.0f, 270.0f},
                                {360.0f, 0.0f},   {-90.0f, 270.0f}, {-180.0f, 180.0f}, {450.0f, 90.0f}};
    for (const Heading& h : headings) {
        EXPECT_EQ(Quaternion::Euler(0.0f, h.in, 0.0f).eulerAngles(), Vector3(0.0f, h.out, 0.0f)) << h.in;
    }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    for (float pitch = -85.0f; pitch <= 85.0f; pitch += 17.0f) {
        for (float yaw = -350.0f; yaw <= 350.0f; yaw += 70.0f) {
            for (float roll = -170.0f; roll <= 170.0f; roll += 85.0f) {
                const Quaternion q = Quaternion::Euler(pitch, yaw, roll);
                const Vector3 e = q.eulerAngles();
                EXPECT_ROT_NEAR(Quaternion::Euler(e), q, 2e-6f) << pitch << " " << yaw << " " << roll;
                EXPECT_NEAR(Mathf::DeltaAngle(e.x, pitch), 0.0f, 1e-3f);
                EXPECT_NEAR(Mathf::DeltaAngle(e.y, yaw), 0.0f, 1e-3f);
                EXPECT_NEAR(Mathf::DeltaAngle(e.z, roll), 0.0f, 1e-3f);
            }
        }
    }
    // Straight up or down the roll folds into the yaw, but the rotation survives.
    for (const Vector3& e : {Vector3(90.0f, 30.0f, 20.0f), Vector3(-90.0f, 30.0f, 20.0f), Vector3(90.0f, 0.0f, 0.0f)}) {
        const Quaternion q = Quaternion::Euler(e);
        EXPECT_ROT_NEAR(Quaternion::Euler(q.eulerAngles()), q, 1e-5f) << e << " -> " << q.eulerAngles();
    }
}

TEST(Quaternion, LookRotation) {
    struct Case {
        Vector3 forward, up;
        Vector3 expectedUp;
    };
    const Case cases[] = {
        {Vector3::forward(), Vector3::up(), Vector3::up()},
        {Vector3::right(), Vector3::up(), Vector3::up()},
        {Vector3(0.0f, 0.0f, -5.0f), Vector3::up(), Vector3::up()},
        {Vector3(1.0f, 1.0f, 0.0f), Vector3::up(), Vector3(-kHalfSqrt2, kHalfSqrt2, 0.0f)},
        {Vector3::right(), Vector3::forward(), Vector3::forward()},
        // An up that is not square to forward is squared up.
        {Vector3::forward(), Vector3(1.0f, 1.0f, 0.5f), Vector3(kHalfSqrt2, kHalfSqrt2, 0.0f)},
        // Up parallel to forward: the smallest turn from +z, so looking down has forward as up.
        {Vector3::down(), Vector3::up(), Vector3::forward()},
        {Vector3::up(), Vector3::up(), Vector3::back()},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-6f);
        EXPECT_VEC3_NEAR(q * Vector3::forward(), c.forward.normalized(), 1e-6f) << c.forward << " up " << c.up;
        EXPECT_VEC3_NEAR(q * Vector3::up(), c.expectedUp, 1e-6f) << c.forward << " up " << c.up;
    }
    EXPECT_ROT_NEAR(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0.0f, 90.0f, 0.0f), 1e-6f);
    EXPECT_ROT_NEAR(Quaternion::LookRotation(Vector3::down()), Quaternion::Euler(90.0f, 0.0f, 0.0f), 1e-6f);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());

    // Any rotation without roll is recovered from where it points.
    for (const Vector3& e : {Vector3(30.0f, 40.0f, 0.0f), Vector3(-60.0f, 200.0f, 0.0f), Vector3(10.0f, -100.0f, 0.0f)}) {
        const Quaternion q = Quaternion::Euler(e);
        EXPECT_ROT_NEAR(Quaternion::LookRotation(q * Vector3::forward() * 3.0f), q, 1e-6f) << e;
    }
}

TEST(Quaternion, SlerpAndLerpMidpoints) {
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    EXPECT_ROT_NEAR(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f), 1e-6f);
    EXPECT_ROT_NEAR(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f), 1e-6f);
    // Slerp moves at constant speed; normalised lerp does not.
    EXPECT_ROT_NEAR(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0.0f, 22.5f, 0.0f), 1e-6f);
    EXPECT_GT(Quaternion::Angle(Quaternion::Lerp(a, b, 0.25f), Quaternion::Euler(0.0f, 22.5f, 0.0f)), 0.1f);

    // t is clamped.
    EXPECT_ROT_NEAR(Quaternion::Slerp(a, b, 2.0f), b, 1e-6f);
    EXPECT_ROT_NEAR(Quaternion::Slerp(a, b, -1.0f), a, 1e-6f);
    EXPECT_ROT_NEAR(Quaternion::Lerp(a, b, 7.0f), b, 1e-6f);
    EXPECT_ROT_NEAR(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0.0f, 180.0f, 0.0f), 1e-6f);

    // The shorter way round: -b is the same rotation as b, and 350 degrees is 10 the other way.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_ROT_NEAR(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f), 1e-6f);
    EXPECT_ROT_NEAR(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f), 1e-6f);
    EXPECT_ROT_NEAR(Quaternion::Slerp(Quaternion::Euler(0.0f, 350.0f, 0.0f), Quaternion::Euler(0.0f, 10.0f, 0.0f), 0.5f),
                    Quaternion::identity(), 1e-6f);

    // Nearly equal rotations do not blow up.
    const Quaternion c = Quaternion::Euler(0.0f, 1e-4f, 0.0f);
    EXPECT_ROT_NEAR(Quaternion::Slerp(a, c, 0.5f), Quaternion::Euler(0.0f, 5e-5f, 0.0f), 1e-7f);
}

TEST(Quaternion, AngleAxisInverseAndAngle) {
    EXPECT_VEC3_NEAR(Quaternion::AngleAxis(180.0f, Vector3::right()) * Vector3::up(), Vector3::down(), 1e-6f);
    EXPECT_VEC3_NEAR(Quaternion::AngleAxis(90.0f, Vector3::forward()) * Vector3::right(), Vector3::up(), 1e-6f);
    EXPECT_ROT_NEAR(Quaternion::AngleAxis(90.0f, Vector3(0.0f, 2.0f, 0.0f)), Quaternion::Euler(0.0f, 90.0f, 0.0f), 1e-6f);
    EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::zero()), Quaternion::identity());

    const Quaternion rotations[] = {Quaternion::Euler(10.0f, 20.0f, 30.0f), Quaternion::AngleAxis(123.0f, Vector3(1.0f, -2.0f, 0.5f)),
                                    Quaternion::Euler(0.0f, 90.0f, 0.0f)};
    const Vector3 v{0.3f, -1.2f, 2.0f};
    for (const Quaternion& q : rotations) {
        EXPECT_ROT_NEAR(Quaternion::Inverse(q) * q, Quaternion::identity(), 1e-6f) << q;
        EXPECT_ROT_NEAR(q * Quaternion::Inverse(q), Quaternion::identity(), 1e-6f) << q;
        EXPECT_VEC3_NEAR(Quaternion::Inverse(q) * (q * v), v, 1e-5f) << q;
        EXPECT_EQ(Quaternion::Angle(q, q), 0.0f) << q;
    }
    // Inverse of a non-unit quaternion still undoes it as a product.
    const Quaternion scaled{0.0f, 2.0f, 0.0f, 2.0f};
    EXPECT_ROT_NEAR(Quaternion::Inverse(scaled) * scaled, Quaternion::identity(), 1e-6f);

    float degrees = 0.0f;
    Vector3 axis;
    Quaternion::AngleAxis(123.0f, Vector3(1.0f, -2.0f, 0.5f)).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 123.0f, 1e-4f);
    EXPECT_VEC3_NEAR(axis, Vector3(1.0f, -2.0f, 0.5f).normalized(), 1e-6f);

    struct Case {
        Quaternion a, b;
        float degrees;
    };
    const Case cases[] = {
        {Quaternion::identity(), Quaternion::Euler(0.0f, 90.0f, 0.0f), 90.0f},
        {Quaternion::identity(), Quaternion::AngleAxis(270.0f, Vector3::up()), 90.0f},  // shorter way
        {Quaternion::Euler(0.0f, 90.0f, 0.0f), Quaternion::Euler(0.0f, -90.0f, 0.0f), 180.0f},
        {Quaternion::Euler(30.0f, 0.0f, 0.0f), Quaternion::Euler(30.0f, 0.0f, 0.0f), 0.0f},
        {Quaternion::identity(), Quaternion::Euler(0.0f, 0.01f, 0.0f), 0.01f},  // precise near zero
    };
    for (const Case& c : cases) EXPECT_NEAR(Quaternion::Angle(c.a, c.b), c.degrees, 2e-4f) << c.a << " " << c.b;
}

TEST(Quaternion, ProductAppliesRightOperandFirst) {
    const Quaternion yaw = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    const Quaternion pitch = Quaternion::Euler(90.0f, 0.0f, 0.0f);
    EXPECT_VEC3_NEAR((yaw * pitch) * Vector3::forward(), Vector3::down(), 1e-6f);
    EXPECT_VEC3_NEAR((pitch * yaw) * Vector3::forward(), Vector3::right(), 1e-6f);
    const Vector3 v{1.0f, 2.0f, 3.0f};
    EXPECT_VEC3_NEAR((yaw * pitch) * v, yaw * (pitch * v), 1e-5f);
    Quaternion q = yaw;
    q *= pitch;
    EXPECT_EQ(q, yaw * pitch);
}

TEST(Quaternion, EqualityIsExactApproxComparesRotations) {
    const Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    const Quaternion neg{-q.x, -q.y, -q.z, -q.w};
    EXPECT_NE(q, neg);
    EXPECT_TRUE(Quaternion::Approx(q, neg));
    EXPECT_FALSE(Quaternion::Approx(q, Quaternion::Euler(10.0f, 20.0f, 30.1f)));
    EXPECT_NE(q, Quaternion(q.x, q.y, q.z, std::nextafter(q.w, 2.0f)));

    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 2.0f).normalized(), Quaternion::identity());
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 0.0f).normalized(), Quaternion::identity());
    Quaternion n{0.0f, 3.0f, 0.0f, 4.0f};
    n.Normalize();
    EXPECT_EQ(n, Quaternion(0.0f, 0.6f, 0.0f, 0.8f));

    std::ostringstream os;
    os << Quaternion(0.0f, 0.5f, -1.0f, 0.25f);
    EXPECT_EQ(os.str(), "(0, 0.5, -1, 0.25)");
}

TEST(Quaternion, FromToAndRotateTowards) {
    EXPECT_VEC3_NEAR(Quaternion::FromToRotation(Vector3::forward(), Vector3::right()) * Vector3::forward(), Vector3::right(), 1e-6f);
    EXPECT_VEC3_NEAR(Quaternion::FromToRotation(Vector3(1.0f, 2.0f, 3.0f), Vector3(-3.0f, 0.5f, 1.0f)) * Vector3(1.0f, 2.0f, 3.0f).normalized(),
                     Vector3(-3.0f, 0.5f, 1.0f).normalized(), 1e-6f);
    EXPECT_VEC3_NEAR(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::forward(), Vector3::back(), 1e-6f);
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up(), Vector3::up()), Quaternion::identity());

    const Quaternion target = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    EXPECT_ROT_NEAR(Quaternion::RotateTowards(Quaternion::identity(), target, 30.0f), Quaternion::Euler(0.0f, 30.0f, 0.0f), 1e-6f);
    EXPECT_ROT_NEAR(Quaternion::RotateTowards(Quaternion::identity(), target, 120.0f), target, 1e-6f);
}

}  // namespace
}  // namespace engine
