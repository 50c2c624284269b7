#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas_registry.h"

namespace engine::ui {
namespace {

long long nextEnableSequence = 0;

}  // namespace

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->worldSpace) return 1.0f;
    if (auto* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) return scaler->scaleFactor();
    return 1.0f;
}

Rect Canvas::rect() const {
    if (worldSpace) return Rect{-size.x / 2.0f, -size.y / 2.0f, size.x, size.y};
    return Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Camera* Canvas::eventCamera() const {
    if (Camera* camera = worldCamera.Get()) return camera;
    return Camera::main();
}

void Canvas::OnEnable() {
    enableSequence_ = ++nextEnableSequence;
    CanvasRegistry::Current().AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* registry = CanvasRegistry::Find()) registry->RemoveCanvas(*this);
}

float CanvasScaler::scaleFactor() const {
    return ScaleFactorFor(Vector2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, referenceResolution,
                          matchMode, matchWidthOrHeight);
}

float CanvasScaler::ScaleFactorFor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match) {
    // A reference without area cannot be matched; keep one pixel per unit rather than dividing by zero.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float widthRatio = screen.x / reference.x;
    const float heightRatio = screen.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::Expand:
            return std::min(widthRatio, heightRatio);
        case ScreenMatchMode::Shrink:
            return std::max(widthRatio, heightRatio);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            const float t = std::clamp(match, 0.0f, 1.0f);
            const float logWidth = std::log2(widthRatio);
            const float logHeight = std::log2(heightRatio);
            return std::exp2(logWidth + (logHeight - logWidth) * t);
        }
    }
}

}  // namespace engine::ui
