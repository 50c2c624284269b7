#include "engine/render/graphics.h"

#include <SDL.h>

#include "engine/core/engine.h"

namespace engine {

bool GraphicsAvailable() {
    const Engine* engine = Engine::TryCurrent();
    if (engine && engine->headless()) return false;
    // Without SDL's video system this reads null rather than failing.
    return SDL_GL_GetCurrentContext() != nullptr;
}

}  // namespace engine
