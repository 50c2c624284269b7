#pragma once

namespace engine {

// True when GL calls may be made on this thread: the engine is not headless and an OpenGL
// context is current. Everything in the renderer checks this first, so meshes, textures
// and components work as plain data in headless runs and tests.
bool GraphicsAvailable();

}  // namespace engine
