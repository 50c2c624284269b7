#include "game/shell/method_extensions.h"

#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A float whose 32-bit product with 1000 is exactly `product`, searched near product / 1000.
std::optional<float> InputWithProduct(float product) {
    float below = product / 1000.0f;
    float above = below;
    for (int step = 0; step < 1000; ++step) {
        if (below * 1000.0f == product) return below;
        if (above * 1000.0f == product) return above;
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
    }
    return std::nullopt;
}

TEST(MethodExtensionsTest, TwoDecimalsRoundsTheProductHalvesToEven) {
    struct Case {
        float product;
        float kept;  // the integer the product rounds to
    };
    const std::vector<Case> cases = {
        {12.6f, 13.0f},  {12.5f, 12.0f},  {-12.5f, -12.0f}, {13.5f, 14.0f},   {12.4f, 12.0f},
        {-12.6f, -13.0f}, {1.5f, 2.0f},   {2.5f, 2.0f},     {-13.5f, -14.0f}, {4321.5f, 4322.0f},
        {1000.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        std::optional<float> input = InputWithProduct(c.product);
        ASSERT_TRUE(input.has_value()) << c.product;
        EXPECT_EQ(MethodExtensions::TwoDecimals(*input), c.kept / 1000.0f) << "product " << c.product;
    }
}

TEST(MethodExtensionsTest, TwoDecimalsOfPlainValues) {
    EXPECT_EQ(MethodExtensions::TwoDecimals(1.23456f), 1.235f);
    EXPECT_EQ(MethodExtensions::TwoDecimals(-0.4f), -0.4f);
    EXPECT_EQ(MethodExtensions::TwoDecimals(0.0f), 0.0f);
    // A small negative value rounds to a zero that keeps its sign.
    float zero = MethodExtensions::TwoDecimals(-0.0003f);
    EXPECT_TRUE(zero == 0.0f && std::signbit(zero));
    EXPECT_TRUE(std::isnan(MethodExtensions::TwoDecimals(NAN)));
}

TEST(MethodExtensionsTest, RemoveQuotesDropsEveryDoubleQuote) {
    EXPECT_EQ(MethodExtensions::RemoveQuotes("\"room-1\""), "room-1");
    EXPECT_EQ(MethodExtensions::RemoveQuotes("a\"b\"\"c'd"), "abc'd");
    EXPECT_EQ(MethodExtensions::RemoveQuotes("\"\""), "");
    EXPECT_EQ(MethodExtensions::RemoveQuotes("plain"), "plain");
}

}  // namespace
