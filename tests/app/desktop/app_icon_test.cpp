#include "app/desktop/app_icon.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel At(const std::vector<std::uint8_t>& picture, int size, float x, float y) {
    const auto px = static_cast<std::size_t>(x * static_cast<float>(size));
    const auto py = static_cast<std::size_t>(y * static_cast<float>(size));
    const std::size_t i = (py * static_cast<std::size_t>(size) + px) * 4;
    return {picture[i], picture[i + 1], picture[i + 2], picture[i + 3]};
}

// Every installed size shows the same picture: clear rounded corners, sky at the top, the
// grey road of the track and the orange car on its top straight.
TEST(AppIconTest, EverySizeShowsTheTileTrackAndCar) {
    for (const int size : app_icon::kSizes) {
        const auto picture = app_icon::Draw(size);
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(size * size * 4)) << size;
        EXPECT_EQ(At(picture, size, 0.0f, 0.0f).a, 0) << size << ": corner";
        const Pixel sky = At(picture, size, 0.5f, 0.08f);
        EXPECT_EQ(sky.a, 255) << size;
        EXPECT_GT(sky.b, sky.r) << size << ": sky";
        const Pixel road = At(picture, size, 0.5f, 0.74f);
        EXPECT_NEAR(road.r, road.b, 40) << size << ": road";
        const Pixel car = At(picture, size, 0.5f, 0.31f);
        EXPECT_GT(car.r, 200) << size << ": car";
        EXPECT_LT(car.b, 80) << size << ": car";
    }
}

// Edges are smoothed: the rounded corner of the largest icon passes through part-covered pixels.
TEST(AppIconTest, EdgesFadeOut) {
    const int size = 512;
    const auto picture = app_icon::Draw(size);
    bool partly = false;
    for (int x = 0; x < size / 4 && !partly; ++x) {
        const int a = At(picture, size, static_cast<float>(x) / size, static_cast<float>(x) / size).a;
        partly = a > 0 && a < 255;
    }
    EXPECT_TRUE(partly);
}

}  // namespace
