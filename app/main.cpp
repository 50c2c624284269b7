// Grid Racer: the windowed game, and the same engine without a window for the command line.

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/screenshots.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/sdl_window.h"
#include "engine/services/log.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/scenes/scene_list.h"

namespace {

constexpr const char* kUsage =
    "usage: gridracer                       play in a window\n"
    "       gridracer --headless [--frames N] [--frame-time SECONDS]\n"
    "                                       run the game from its first scene without a window\n"
    "       gridracer --screenshots DIR     render the menu, the look-test scene and interface offscreen into PNG files\n";

// Reads a positive number from argv[i + 1]; false when missing or not a number.
template <typename T>
bool ReadNumber(int argc, char** argv, int& i, T& out) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    const char* text = argv[++i];
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || value <= 0) return false;
    out = static_cast<T>(value);
    return true;
}

int BadArguments(const std::string& why) {
    std::cerr << "gridracer: " << why << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    int frames = 60;
    float frameTime = 0.02f;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames") {
            if (!ReadNumber(argc, argv, i, frames)) return BadArguments("--frames needs a positive whole number");
        } else if (arg == "--frame-time") {
            if (!ReadNumber(argc, argv, i, frameTime)) return BadArguments("--frame-time needs a positive number of seconds");
        } else if (arg == "--screenshots") {
            if (i + 1 >= argc) return BadArguments("--screenshots needs a folder");
            return gridracer::WriteScreenshots(argv[++i]);
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            return BadArguments("unknown argument " + arg);
        }
    }

    scene_list::RegisterAll();
    if (headless) {
        engine::Engine engine({.headless = true});
        engine::SceneManager::LoadScene(0);
        engine.StepFrames(frames, frameTime);
        return 0;
    }

    engine::Engine engine({.headless = false});
    engine::SdlWindow window;
    if (!window.Open("Grid Racer", 540, 960)) return 1;
    engine.Module<engine::Renderer>();
    engine.Module<engine::ui_draw::UiRenderer>();
    // Only the window has sound: headless runs and screenshots stay silent.
    engine.Module<engine::AudioSystem>().OpenDevice();
    // Scene 0 opens the menu straight away.
    engine::SceneManager::LoadScene(0);
    return window.Run(engine);
}
