// Frames per second of the game scene on whatever OpenGL the machine has (software llvmpipe on
// a build machine) at 540x960, 1280x720 and 1920x1080: the largest grid (20 x 20, 3 levels)
// with every free cell below the top level holding a piece, both cars racing, the interface
// drawn on top, and beside it the empty grid's frame. Measured with shadows and without, each
// split into logic, scene and interface as timed inside the same frames, so the three add up
// to the frame. The last lines read "shadows on: N fps" (1280x720), "shadows on at WxH: N fps"
// for the other sizes and "shadows off: N fps" (1280x720).
//
// The target is 120 fps at every size; with LP_NUM_THREADS=2 (two rasteriser threads) it is
// 60 fps. The full grid's frame should stay within 2x of the empty grid's.
//
//   frame_rate_bench [frames] [picture.png]   (the picture is the last 1280x720 frame)

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <epoxy/gl.h>

#include "bench/game/full_grid/full_grid.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/offscreen_context.h"
#include "engine/render/camera_target.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/services/settings_store.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/build/grid_build.h"
#include "game/race/car_ai.h"
#include "game/race/control_game_ui.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

struct Size {
    int width, height;
};
constexpr std::array<Size, 3> kSizes{{{540, 960}, {1280, 720}, {1920, 1080}}};
constexpr Size kMainSize{1280, 720};

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A module that notes when the engine reached it in a frame's render pass, once the GPU has
// finished what came before. Modules render in the order they were made, so marks made around
// the scene's and the interface's renderers time each inside the frame itself.
template <int N>
struct FrameMark : EngineModule {
    Clock::time_point at;
    void Render() override {
        glFinish();
        at = Clock::now();
    }
};

// Milliseconds per frame: the whole frame (finished on the GPU), the scene, the interface,
// and logic (everything else: input, updates, physics, what runs after the drawing).
struct Split {
    double frameMs = 0, sceneMs = 0, interfaceMs = 0, logicMs = 0;
    int draws = 0, meshes = 0;
};

// Frames with shadows and without take turns, so that both see the same moments of the race
// from the same places of the chase camera.
std::array<Split, 2> Measure(Engine& engine, int frames) {
    Renderer& renderer = engine.Module<Renderer>();
    const auto& beforeScene = engine.Module<FrameMark<0>>();
    const auto& afterScene = engine.Module<FrameMark<1>>();
    const auto& afterInterface = engine.Module<FrameMark<2>>();
    std::array<Split, 2> splits;
    for (int i = 0; i < 2 * frames; ++i) {
        Split& split = splits[static_cast<std::size_t>(i % 2)];
        renderer.shadows = i % 2 == 0;
        const auto start = Clock::now();
        engine.Step(1.0f / 60.0f);
        glFinish();
        const auto end = Clock::now();
        split.frameMs += Ms(start, end);
        split.sceneMs += Ms(beforeScene.at, afterScene.at);
        split.interfaceMs += Ms(afterScene.at, afterInterface.at);
        split.logicMs += Ms(start, beforeScene.at) + Ms(afterInterface.at, end);
        split.draws += renderer.drawCalls();
        split.meshes += renderer.drawnInstances();
    }
    for (Split& split : splits) {
        split.frameMs /= frames;
        split.sceneMs /= frames;
        split.interfaceMs /= frames;
        split.logicMs /= frames;
        split.draws /= frames;
        split.meshes /= frames;
    }
    return splits;
}

struct SizeResult {
    std::array<Split, 2> full;  // shadows on, off
    Split empty;                // the empty grid, shadows on
    int pieces = 0;
    int cars = 0;
    int cacheRedraws = 0;
};

// The game scene at one size in an engine of its own, its camera and interface drawn into a
// texture of that size; the renderers sit between frame marks, made before anything else.
struct SizedGame {
    explicit SizedGame(Size size) : engine({.headless = false, .screenWidth = size.width, .screenHeight = size.height}) {
        engine.Module<FrameMark<0>>();
        engine.Module<Renderer>();
        engine.Module<FrameMark<1>>();
        engine.Module<ui_draw::UiRenderer>();
        engine.Module<FrameMark<2>>();
        full_grid::OpenLargestGame();
        target = std::make_shared<RenderTexture>(size.width, size.height);
    }
    // False when the game scene did not come up.
    bool Aim() {
        Camera* camera = Camera::main();
        if (!GridBuild::Instance.Get() || !ControlGameUI::Instance.Get() || !camera) return false;
        SetTargetTexture(*camera, target);
        engine.Module<ui_draw::UiRenderer>().target = target;
        return true;
    }
    Engine engine;
    std::shared_ptr<RenderTexture> target;
};

std::optional<Split> MeasureEmpty(Size size, int frames) {
    SizedGame game(size);
    if (!game.Aim()) return std::nullopt;
    game.engine.StepFrames(30, 1.0f / 60.0f);
    glFinish();
    return Measure(game.engine, frames)[0];
}

std::optional<SizeResult> MeasureSize(Size size, int frames, const std::string& picture) {
    const std::optional<Split> empty = MeasureEmpty(size, frames);
    if (!empty) return std::nullopt;
    SizeResult result;
    result.empty = *empty;
    SizedGame game(size);
    if (!game.Aim()) return std::nullopt;
    result.pieces = full_grid::Fill(*GridBuild::Instance.Get());
    ControlGameUI::Instance.Get()->ButtonStartRace();
    for (GameObject* car : GameObject::FindGameObjectsWithTag("Player")) result.cars += car->GetComponent<CarAI>() ? 1 : 0;
    game.engine.StepFrames(30, 1.0f / 60.0f);  // warm up: uploads, shadow map
    glFinish();
    result.full = Measure(game.engine, frames);
    result.cacheRedraws = game.engine.Module<Renderer>().shadowCacheRedraws();
    if (!picture.empty()) png::Write(picture, *game.target->ReadPixelsRGB24());
    return result;
}

// Two rasteriser threads are the small phone's case, with a lower target.
double TargetFps() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    return threads && std::atoi(threads) > 0 && std::atoi(threads) <= 2 ? 60.0 : 120.0;
}

void PrintSize(Size size, const SizeResult& r, int frames, double target) {
    std::printf("view: %dx%d, grid 20 x 20 x 3 with %d pieces placed, %d cars racing\n", size.width, size.height, r.pieces, r.cars);
    for (int shadows = 1; shadows >= 0; --shadows) {
        const Split& split = r.full[shadows ? 0 : 1];
        std::printf("  shadows %s, %d frames: %.2f ms per frame (logic %.2f, scene %.2f, interface %.2f), %d draws of %d meshes, "
                    "%.2fx the %.0f fps target\n",
                    shadows ? "on" : "off", frames, split.frameMs, split.logicMs, split.sceneMs, split.interfaceMs, split.draws, split.meshes,
                    1000.0 / split.frameMs / target, target);
    }
    std::printf("  empty grid, shadows on: %.2f ms per frame (logic %.2f, scene %.2f, interface %.2f); the full grid takes %.2fx of it "
                "(target 2x)\n",
                r.empty.frameMs, r.empty.logicMs, r.empty.sceneMs, r.empty.interfaceMs, r.full[0].frameMs / r.empty.frameMs);
    std::printf("  shadow depth of the still track drawn %d times\n", r.cacheRedraws);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const std::string picture = argc > 2 ? argv[2] : "";

    char pattern[] = "/tmp/gridracer-fps-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    setenv("GRIDRACER_DATA_DIR", folder.c_str(), 1);
    SettingsStore::Default().SetInt("hadTut", 1);  // no tutorial over the view

    OffscreenContext context;
    if (!context.Open(kMainSize.width, kMainSize.height)) {
        std::fprintf(stderr, "frame_rate_bench: no OpenGL context: %s\n", context.error().c_str());
        return 1;
    }
    std::printf("renderer: %s\n", context.description().c_str());
    const double target = TargetFps();
    std::array<std::optional<SizeResult>, kSizes.size()> results;
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        const bool main = kSizes[i].width == kMainSize.width && kSizes[i].height == kMainSize.height;
        results[i] = MeasureSize(kSizes[i], frames, main ? picture : "");
        if (!results[i]) {
            std::fprintf(stderr, "frame_rate_bench: the game scene did not come up\n");
            std::filesystem::remove_all(folder);
            return 1;
        }
        PrintSize(kSizes[i], *results[i], frames, target);
    }
    // The short lines last, for scripts.
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        const double fps = 1000.0 / results[i]->full[0].frameMs;
        if (kSizes[i].width == kMainSize.width && kSizes[i].height == kMainSize.height) {
            std::printf("shadows on: %.1f fps\n", fps);
        } else {
            std::printf("shadows on at %dx%d: %.1f fps\n", kSizes[i].width, kSizes[i].height, fps);
        }
    }
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        if (kSizes[i].width == kMainSize.width && kSizes[i].height == kMainSize.height) {
            std::printf("shadows off: %.1f fps\n", 1000.0 / results[i]->full[1].frameMs);
        }
    }
    std::printf("target: %.0f fps%s\n", target, target < 120.0 ? " (LP_NUM_THREADS=2)" : "");
    std::filesystem::remove_all(folder);
    return 0;
}
