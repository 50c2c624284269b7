#include "game/race/speed_plot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "game/race/car_ai.h"
#include "game/race/control_game_ui.h"
#include "game/race/start_point.h"

using engine::Color;

namespace {

// Speeds are shown multiplied by 180 ("m/s").
constexpr float kShown = 180.0f;
const Color kMine(1.0f, 0.84f, 0.2f, 1.0f);
const Color kOther(0.5f, 0.7f, 1.0f, 1.0f);
const Color kBack(0.04f, 0.08f, 0.16f, 0.55f);
const Color kLine(1.0f, 1.0f, 1.0f, 0.18f);

}  // namespace

void SpeedPlot::Update() {
    const ControlGameUI* race = ControlGameUI::Instance.Get();
    const engine::GameObject* results = race ? race->Panel(2) : nullptr;
    if (results && results->activeInHierarchy()) {
        if (!drawn_ && plot) plot->sprite = Draw(400, 165);
        drawn_ = true;
        return;
    }
    if (!race || !race->isStart) return;
    sinceSample_ += engine::Time::deltaTime();
    if (sinceSample_ < kInterval) return;
    sinceSample_ -= kInterval;
    const StartPoint* start = StartPoint::Instance.Get();
    if (!start) return;
    const int mine = start->playerId;
    for (int car = 0; car < 2; ++car) {
        const CarAI* driver = start->GetPlayers(car == 0 ? mine : 1 - mine);
        samples[static_cast<std::size_t>(car)].push_back(driver ? driver->getCurSpeed() * kShown : 0.0f);
    }
}

namespace {

void Paint(engine::Texture2D& picture, const std::array<std::vector<float>, 2>& samples) {
    const int width = picture.width(), height = picture.height();
    std::vector<Color> pixels(static_cast<std::size_t>(width * height), kBack);
    // Quarter lines across.
    for (int q = 1; q < 4; ++q) {
        const int y = height * q / 4;
        for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * width + x)] = kLine;
    }
    float top = 1.0f;
    std::size_t count = 1;
    for (const auto& line : samples) {
        for (float v : line) top = std::max(top, v);
        count = std::max(count, line.size());
    }
    const float margin = 6.0f;
    auto plotY = [&](float v) { return margin + (static_cast<float>(height) - 2.0f * margin) * std::clamp(v / top, 0.0f, 1.0f); };
    // Each line as joined segments, two pixels thick, the player's drawn last, on top.
    for (int car = 1; car >= 0; --car) {
        const auto& line = samples[static_cast<std::size_t>(car)];
        const Color colour = car == 0 ? kMine : kOther;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const float x0 = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(1, count - 1)) * static_cast<float>(width - 1);
            const float x1 = static_cast<float>(i + 1) / static_cast<float>(std::max<std::size_t>(1, count - 1)) * static_cast<float>(width - 1);
            const float y0 = plotY(line[i]), y1 = plotY(line[i + 1]);
            const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
            for (int s = 0; s <= steps; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(steps);
                const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
                const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
                for (int dy = -1; dy <= 1; ++dy) {
                    const int py = y + dy;
                    if (x >= 0 && x < width && py >= 0 && py < height) pixels[static_cast<std::size_t>(py * width + x)] = colour;
                }
            }
        }
    }
    picture.SetPixels(pixels);
    picture.Apply();
}

}  // namespace

std::shared_ptr<engine::Texture2D> SpeedPlot::Draw(int width, int height) const {
    auto picture = std::make_shared<engine::Texture2D>(width, height);
    picture->wrapMode = engine::TextureWrapMode::Clamp;
    // The samples as they are now, painted when the card is first drawn (never, without a
    // window).
    picture->PaintOnFirstUse([samples = samples](engine::Texture2D& texture) { Paint(texture, samples); });
    return picture;
}
