#include "game/shell/resolution_set_canvas.h"

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"

using namespace engine;

void ResolutionSetCanvas::Start() {
    auto* scaler = GetComponent<ui::CanvasScaler>();
    if (!scaler) return;
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    scaler->matchMode = aspect < 1.8f ? ui::ScreenMatchMode::Shrink : ui::ScreenMatchMode::Expand;
}
