#pragma once

#include <string>

struct SDL_Window;

namespace engine {

// An OpenGL 3.3 core context with no visible window, for tests and screenshots. It asks SDL
// for its "offscreen" video driver (EGL on Mesa, no display server needed), so drawing goes
// into render textures; the window's own framebuffer is not meant to be read.
class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Creates the context and makes it current. False with error() set when it cannot.
    bool Open(int width = 64, int height = 64);
    const std::string& error() const { return error_; }
    // The GL_VERSION and GL_RENDERER texts of the open context.
    std::string description() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
    std::string error_;
};

}  // namespace engine
