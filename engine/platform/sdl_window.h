#pragma once

#include <functional>
#include <string>

struct SDL_Window;

namespace engine {

class Engine;

// The game's window on desktop and phone: an SDL2 window with an OpenGL 3.3 core context.
// Pumps SDL events into Input (touches as touches, the mouse as the pointer and as the first
// finger, keys) and runs one engine frame per presented picture.
class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // A resizable window of width x height, shrunk (keeping its shape) to fit the screen it
    // opens on. False, with a log line, when no window or context could be made.
    bool Open(const std::string& title, int width, int height);
    // Runs frames until the window closes or the app asks to quit. Returns the exit code.
    // afterFirstFrame runs once the first picture is on the screen: slow starts that the first
    // picture does not need (the sound device) wait for it.
    int Run(Engine& engine, const std::function<void()>& afterFirstFrame = {});
    // Hands the events waiting in SDL's queue to the engine; Run does so before each frame,
    // and tests that push SDL events do it themselves. Returns false once the window was
    // asked to close.
    bool PumpEvents(Engine& engine);

private:
    // The refresh rate of the display the window is on; 0 when unknown.
    double DisplayHz() const;

    SDL_Window* window_ = nullptr;
    // PumpEvents handed over at least one event since the flag was last cleared.
    bool sawEvents_ = false;
    void* context_ = nullptr;
};

}  // namespace engine
