#include "game/race/speed_plot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

bool Near(const engine::Color& a, const engine::Color& b) {
    return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}

// The plot shows the samples it was drawn from: the player's line in yellow, the other car's
// in blue, both scaled to the fastest sample; samples taken after the drawing do not change
// the picture.
TEST(SpeedPlot, ThePictureShowsTheSamplesItWasDrawnFrom) {
    engine::Engine engine;
    auto& plot = engine::GameObject::Create("Plot").AddComponent<SpeedPlot>();
    // The player's car at full speed throughout, the other car at a steady half.
    plot.samples[0] = std::vector<float>(5, 40.0f);
    plot.samples[1] = std::vector<float>(5, 20.0f);
    const auto picture = plot.Draw(100, 56);
    plot.samples[0].assign(5, 10.0f);
    plot.samples[1].clear();

    const engine::Color yellow(1.0f, 0.84f, 0.2f, 1.0f);
    const engine::Color blue(0.5f, 0.7f, 1.0f, 1.0f);
    // Rows from the bottom: margin 6, then 44 rows to the top speed.
    EXPECT_TRUE(Near(picture->GetPixel(50, 50), yellow));
    EXPECT_TRUE(Near(picture->GetPixel(50, 28), blue));
    EXPECT_FALSE(Near(picture->GetPixel(50, 17), yellow));
    EXPECT_FALSE(Near(picture->GetPixel(50, 17), blue));
}

}  // namespace
