#include "engine/math/vector2.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

TEST(Vector2, ArithmeticAndLength) {
    const Vector2 a{3.0f, 4.0f};
    EXPECT_EQ(a.magnitude(), 5.0f);
    EXPECT_EQ(a.sqrMagnitude(), 25.0f);
    EXPECT_EQ(a + Vector2(1.0f, -1.0f), Vector2(4.0f, 3.0f));
    EXPECT_EQ(a - Vector2(1.0f, -1.0f), Vector2(2.0f, 5.0f));
    EXPECT_EQ(2.0f * a, Vector2(6.0f, 8.0f));
    EXPECT_EQ(a * 2.0f, Vector2(6.0f, 8.0f));
    EXPECT_EQ(a / 2.0f, Vector2(1.5f, 2.0f));
    EXPECT_EQ(-a, Vector2(-3.0f, -4.0f));
    Vector2 b = a;
    b += Vector2::one();
    b -= Vector2(0.0f, 2.0f);
    b *= 2.0f;
    b /= 4.0f;
    EXPECT_EQ(b, Vector2(2.0f, 1.5f));
    EXPECT_NE(a, b);
    EXPECT_EQ(Vector2::Dot(a, Vector2(2.0f, -1.0f)), 2.0f);
    EXPECT_EQ(Vector2::Distance(Vector2::zero(), a), 5.0f);
}

TEST(Vector2, NormalizedGivesZeroForTinyVectors) {
    EXPECT_EQ(Vector2(3.0f, 4.0f).normalized(), Vector2(0.6f, 0.8f));
    EXPECT_EQ(Vector2(1e-6f, 0.0f).normalized(), Vector2::zero());
    EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
}

TEST(Vector2, LerpClampsT) {
    const Vector2 a{0.0f, 10.0f};
    const Vector2 b{10.0f, 20.0f};
    EXPECT_EQ(Vector2::Lerp(a, b, 0.5f), Vector2(5.0f, 15.0f));
    EXPECT_EQ(Vector2::Lerp(a, b, 3.0f), b);
    EXPECT_EQ(Vector2::Lerp(a, b, -3.0f), a);
    EXPECT_EQ(Vector2::LerpUnclamped(a, b, 2.0f), Vector2(20.0f, 30.0f));
}

TEST(Vector2, IndexAndText) {
    Vector2 v{1.0f, -0.25f};
    v[0] = 2.0f;
    EXPECT_EQ(v[0], 2.0f);
    EXPECT_EQ(v[1], -0.25f);
    EXPECT_THROW(v[2], std::out_of_range);
    EXPECT_EQ(v.ToString(), "(2.00, -0.25)");
    std::ostringstream os;
    os << Vector2(0.1f, 3.0f);
    EXPECT_EQ(os.str(), "(0.1, 3)");
}

}  // namespace
}  // namespace engine
