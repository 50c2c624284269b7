#include "engine/core/screen.h"

namespace engine {
namespace {
int screenWidth = 1080;
int screenHeight = 1920;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int width, int height) {
    screenWidth = width > 0 ? width : 1;
    screenHeight = height > 0 ? height : 1;
}
float Screen::dpi() { return 160.0f; }

}  // namespace engine
