#pragma once

#include "engine/math/vector2.h"

// The primary pointer as the menus read it: the first finger while one touches the screen,
// otherwise the mouse with its left button.
struct PrimaryPointer {
    // Screen pixels from the bottom-left corner.
    engine::Vector2 position;
    // Went down in this frame.
    bool down = false;
    // Down now (also in the frame it went down, not in the frame it was released).
    bool held = false;
    // Released in this frame.
    bool up = false;

    static PrimaryPointer Current();
};
