#pragma once

#include "engine/core/engine.h"

// How the windowed game starts, shared by the window and the tests that play it.
namespace app_start {

// The window opens phone-shaped: the game is laid out for a portrait phone screen.
inline constexpr int kWindowWidth = 540;
inline constexpr int kWindowHeight = 960;

// Adds the drawing modules, registers the app's scenes and asks for scene 0, which opens the
// menu behind its splash. Sound is left to the caller: only the window has a sound device.
void Begin(engine::Engine& engine);

// The engine of a windowless run of frames (--headless --frames N): it waits for background
// scene loads, so the same seed and data folder give the same run every time.
engine::EngineOptions HeadlessOptions();

}  // namespace app_start
