// How long the interface takes to draw: one label's layout on the CPU, and a whole screen of
// panels, buttons and labels drawn offscreen and read back (so the GPU work is counted too).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/platform/offscreen_context.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui_draw/control_look.h"
#include "engine/ui_draw/font_library.h"
#include "engine/ui_draw/text_layout.h"
#include "engine/ui_draw/ui_renderer.h"

using namespace engine;

namespace {

void BM_LayOutLabel(benchmark::State& state) {
    if (!ui_draw::FontLibrary::Shared()) {
        state.SkipWithError(ui_draw::FontLibrary::error().c_str());
        return;
    }
    const auto runs = ui::Text::ParseRichText("<b>Best time</b> <size=40>01:23.45</size>\nTap a piece, then a cell to build", 28, false);
    for (auto _ : state) {
        auto layout = ui_draw::LayOutText(runs, 28, false, ui::TextAnchor::MiddleCenter, Rect(0, 0, 400, 200), 1, 1);
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_LayOutLabel);

// A 1280 x 720 screen with state.range(0) rounded buttons, each with a two-style label, and a
// slider per row.
void BM_DrawScreen(benchmark::State& state) {
    constexpr int kWidth = 1280, kHeight = 720;
    OffscreenContext context;
    if (!context.Open(kWidth, kHeight)) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    Engine engine({.headless = false, .screenWidth = kWidth, .screenHeight = kHeight});
    Screen::SetSize(kWidth, kHeight);
    auto& ui = engine.Module<ui_draw::UiRenderer>();
    auto target = std::make_shared<RenderTexture>(kWidth, kHeight);
    auto& root = GameObject::Create("Canvas");
    root.AddComponent<ui::Canvas>();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto& button = GameObject::Create("Button", &root.transform());
        auto& rt = button.AddComponent<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0, 0};
        rt.anchoredPosition = {static_cast<float>(20 + (i % 8) * 155), static_cast<float>(20 + (i / 8) * 70)};
        rt.sizeDelta = {140, 60};
        button.AddComponent<ui::Image>().color = Color(1.0f, 0.66f, 0.16f, 1);
        button.AddComponent<ui_draw::RoundedCorners>().radius = 14;
        button.AddComponent<ui::Text>().text = "<b>Piece</b> <size=20>" + std::to_string(i) + "</size>";
        if (i % 8 == 0) {
            auto& slider = GameObject::Create("Slider", &button.transform());
            auto& srt = slider.AddComponent<ui::RectTransform>();
            srt.sizeDelta = {120, 20};
            slider.AddComponent<ui::Slider>().SetValueWithoutNotify(0.4f);
        }
    }
    Texture2D picture(kWidth, kHeight, TextureFormat::RGB24);
    for (auto _ : state) {
        ui.Draw(target.get());
        target->ReadPixels(picture);
    }
    state.counters["draw_calls"] = ui.drawCalls();
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawScreen)->Arg(8)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace
