// Frames per second of the game scene at 1280x720 on whatever OpenGL the machine has (software
// llvmpipe on a build machine): the largest grid (20 x 20, 3 levels) with every free cell
// below the top level holding a piece, both cars racing, the interface drawn on top. Measured
// with shadows and without, each with its split into logic, scene and interface; the last two
// lines read "shadows on: N fps" and "shadows off: N fps".
//
//   frame_rate_bench [frames] [picture.png]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Milliseconds per frame: the whole frame, and the scene and the interface drawn again on
// their own (each finished on the GPU) to tell them apart; logic is what remains.
struct Split {
    double frameMs = 0, sceneMs = 0, interfaceMs = 0, logicMs = 0;
    int draws = 0, meshes = 0;
};

// Frames with shadows and without take turns, so that both see the same moments of the race
// from the same places of the chase camera.
std::array<Split, 2> Measure(Engine& engine, int frames) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    Renderer& renderer = engine.Module<Renderer>();
    auto& interfaceDrawing = engine.Module<ui_draw::UiRenderer>();
    std::array<Split, 2> splits;
    for (int i = 0; i < 2 * frames; ++i) {
        Split& split = splits[static_cast<std::size_t>(i % 2)];
        renderer.shadows = i % 2 == 0;
        const auto start = Clock::now();
        engine.Step(1.0f / 60.0f);
        glFinish();
        const auto stepped = Clock::now();
        renderer.Render();
        glFinish();
        split.draws += renderer.drawCalls();
        split.meshes += renderer.drawnInstances();
        const auto scene = Clock::now();
        interfaceDrawing.Render();
        glFinish();
        const auto done = Clock::now();
        split.frameMs += ms(start, stepped);
        split.sceneMs += ms(stepped, scene);
        split.interfaceMs += ms(scene, done);
    }
    for (Split& split : splits) {
        split.frameMs /= frames;
        split.sceneMs /= frames;
        split.interfaceMs /= frames;
        split.logicMs = std::max(0.0, split.frameMs - split.sceneMs - split.interfaceMs);
        split.draws /= frames;
        split.meshes /= frames;
    }
    return splits;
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
    if (!context.Open(kWidth, kHeight)) {
        std::fprintf(stderr, "frame_rate_bench: no OpenGL context: %s\n", context.error().c_str());
        return 1;
    }
    int exitCode = 0;
    {
        Engine engine({.headless = false, .screenWidth = kWidth, .screenHeight = kHeight});
        auto& interfaceDrawing = engine.Module<ui_draw::UiRenderer>();

        full_grid::OpenLargestGame();

        GridBuild* grid = GridBuild::Instance.Get();
        ControlGameUI* race = ControlGameUI::Instance.Get();
        Camera* camera = Camera::main();
        if (!grid || !race || !camera) {
            std::fprintf(stderr, "frame_rate_bench: the game scene did not come up\n");
            exitCode = 1;
        } else {
            const int pieces = full_grid::Fill(*grid);
            race->ButtonStartRace();

            auto target = std::make_shared<RenderTexture>(kWidth, kHeight);
            SetTargetTexture(*camera, target);
            interfaceDrawing.target = target;

            Renderer& renderer = engine.Module<Renderer>();
            int cars = 0;
            for (GameObject* car : GameObject::FindGameObjectsWithTag("Player")) cars += car->GetComponent<CarAI>() ? 1 : 0;
            std::printf("renderer: %s\n", context.description().c_str());
            std::printf("view: %dx%d, grid 20 x 20 x 3 with %d pieces placed, %d cars racing\n", kWidth, kHeight, pieces, cars);
            engine.StepFrames(30, 1.0f / 60.0f);  // warm up: uploads, shadow map
            glFinish();
            const std::array<Split, 2> splits = Measure(engine, frames);
            if (!picture.empty()) png::Write(picture, *target->ReadPixelsRGB24());
            for (int shadows = 1; shadows >= 0; --shadows) {
                const Split& split = splits[shadows ? 0 : 1];
                std::printf("shadows %s, %d frames: %.2f ms per frame (logic %.2f, scene %.2f, interface %.2f), %d draws of %d meshes, "
                            "%.2fx the 60 fps target\n",
                            shadows ? "on" : "off", frames, split.frameMs, split.logicMs, split.sceneMs, split.interfaceMs, split.draws,
                            split.meshes, 1000.0 / split.frameMs / 60.0);
            }
            std::printf("shadow depth of the still track drawn %d times\n", renderer.shadowCacheRedraws());
            // The short lines last, for scripts.
            std::printf("shadows on: %.1f fps\n", 1000.0 / splits[0].frameMs);
            std::printf("shadows off: %.1f fps\n", 1000.0 / splits[1].frameMs);
        }
    }
    std::filesystem::remove_all(folder);
    return exitCode;
}
