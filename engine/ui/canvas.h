#pragma once

#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine::ui {

// The root of an interface. A screen-space canvas covers the whole screen and draws over the
// 3D view; a world-space canvas is a flat panel of `size` units centred on its own transform,
// facing along the transform's forward axis, and picked through a camera.
class Canvas : public Component {
public:
    // Higher orders draw (and take the pointer) above lower ones.
    int sortingOrder = 0;
    bool worldSpace = false;
    // Size of a world-space canvas in its local units.
    Vector2 size{100.0f, 100.0f};
    // The camera that picks a world-space canvas; null uses the main camera.
    Ref<Camera> worldCamera;

    // Pixels per canvas unit: the root canvas' scaler, 1 without one or in world space.
    float scaleFactor() const;
    // The outermost canvas this one belongs to (itself at the root).
    Canvas* rootCanvas() const;
    // The whole canvas in its space: (0, 0, screen width, screen height) in screen space,
    // size centred on the origin in world space.
    Rect rect() const;
    // The camera used for world-space picking, or null.
    Camera* eventCamera() const;

    void OnEnable() override;
    void OnDisable() override;

    // Order in which canvases were switched on, breaking ties of sortingOrder.
    long long enableSequence() const { return enableSequence_; }

private:
    long long enableSequence_ = 0;
};

enum class ScreenMatchMode {
    // Scales by the width ratio, the height ratio, or between them (matchWidthOrHeight 0..1,
    // averaged in log space so that doubling and halving weigh the same).
    MatchWidthOrHeight,
    // The canvas is never smaller than the reference resolution: the smaller ratio.
    Expand,
    // The canvas is never larger than the reference resolution (the layout is cropped): the
    // larger ratio.
    Shrink,
};

// Sets how many pixels one canvas unit covers, from the screen size and the resolution the
// layout was made for. Lives on the root canvas' object.
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode matchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height.
    float matchWidthOrHeight = 0.0f;

    // The factor for the current screen.
    float scaleFactor() const;
    static float ScaleFactorFor(Vector2 screenSize, Vector2 referenceResolution, ScreenMatchMode mode, float matchWidthOrHeight);
};

}  // namespace engine::ui
