#include "engine/math/rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Rect, EdgesAndCentre) {
    const Rect r{1.0f, 2.0f, 4.0f, 6.0f};
    EXPECT_EQ(r.xMin(), 1.0f);
    EXPECT_EQ(r.yMin(), 2.0f);
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_EQ(r.center(), Vector2(3.0f, 5.0f));
    EXPECT_EQ(r.size(), Vector2(4.0f, 6.0f));
    EXPECT_EQ(r.position(), Vector2(1.0f, 2.0f));
    EXPECT_EQ(Rect::MinMaxRect(1.0f, 2.0f, 5.0f, 8.0f), r);
    EXPECT_EQ(Rect(Vector2(1.0f, 2.0f), Vector2(4.0f, 6.0f)), r);
}

TEST(Rect, ContainsIncludesMinimumEdgesOnly) {
    const Rect r{0.0f, 0.0f, 10.0f, 5.0f};
    struct Case {
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, true},       {{5.0f, 2.5f}, true},      {{9.999f, 4.999f}, true},
        {{10.0f, 0.0f}, false},     {{0.0f, 5.0f}, false},     {{10.0f, 5.0f}, false},
        {{-0.001f, 1.0f}, false},   {{1.0f, -0.001f}, false},  {{0.0f, 4.999f}, true},
        {{11.0f, 2.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    EXPECT_TRUE(r.Contains(Vector3(1.0f, 1.0f, -50.0f)));

    // Two tiles side by side never both claim their shared edge.
    const Rect left{0.0f, 0.0f, 1.0f, 1.0f};
    const Rect right{1.0f, 0.0f, 1.0f, 1.0f};
    const Vector2 edge{1.0f, 0.5f};
    EXPECT_NE(left.Contains(edge), right.Contains(edge));
}

TEST(Rect, OverlapsNeedsSharedInterior) {
    const Rect r{0.0f, 0.0f, 2.0f, 2.0f};
    EXPECT_TRUE(r.Overlaps(Rect(1.0f, 1.0f, 2.0f, 2.0f)));
    EXPECT_TRUE(r.Overlaps(Rect(0.5f, 0.5f, 0.5f, 0.5f)));  // inside
    EXPECT_TRUE(Rect(0.5f, 0.5f, 0.5f, 0.5f).Overlaps(r));
    EXPECT_TRUE(r.Overlaps(Rect(-1.0f, -1.0f, 4.0f, 4.0f)));  // around
    EXPECT_FALSE(r.Overlaps(Rect(2.0f, 0.0f, 1.0f, 1.0f)));  // touching
    EXPECT_FALSE(r.Overlaps(Rect(0.0f, 2.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(r.Overlaps(Rect(3.0f, 3.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(r.Overlaps(Rect(0.5f, 3.0f, 1.0f, 1.0f)));  // overlaps in x only
}

}  // namespace
}  // namespace engine
