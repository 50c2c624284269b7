#pragma once

#include "engine/camera/camera.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/ui/canvas.h"
#include "game/camera/slider_zoom_in.h"

// Frames the whole build grid, its gates included, in the part of the screen the build
// controls leave free: the camera keeps its angle of view down onto the grid and moves in or
// out along it, turned so that the grid's middle shows in the middle of the free part. Done
// again whenever the screen or the grid changes size; runs while the build controls show.
class BuildCameraFraming : public engine::Component {
public:
    // The build camera (a child of the pivot the gestures turn).
    engine::Ref<engine::Camera> camera;
    // The zoom slider, moved to the field of view the grid is framed for.
    engine::Ref<SliderZoomIn> sliderzoom;
    // The canvas whose units the margins are in.
    engine::Ref<engine::ui::CanvasScaler> scaler;
    // Canvas units the controls take at each edge, per shape.
    struct Margins {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
    };
    Margins portrait;
    Margins landscape;
    // The field of view the grid is framed for: the zoom slider's middle.
    float framedFieldOfView = 50.0f;

    void LateUpdate() override;

    // The free part of the screen in viewport shares (0..1 from the bottom-left corner).
    engine::Rect FreeViewport() const;
    // Frames the grid now.
    void Frame();

private:
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    float gridSize_ = -1.0f;
    float gridLevels_ = -1.0f;
};
