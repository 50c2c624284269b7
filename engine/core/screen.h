#pragma once

namespace engine {

// The size of the drawing surface in pixels; the window or the headless frame sets it.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // Dots per inch of the display (a phone-like default when the platform cannot tell).
    static float dpi();
};

}  // namespace engine
