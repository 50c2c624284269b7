#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/render_texture.h"
#include "engine/ui_draw/control_look.h"

namespace engine::ui {
class InputField;
}

namespace engine::ui_draw {

// Draws the interface over the 3D view each frame, after the Renderer: world-space canvases
// first (through their camera, farthest first, depth-tested against the scene), then
// screen-space canvases by sortingOrder and the order they were switched on. Inside a canvas,
// parents draw before children and earlier siblings before later ones; each element draws its
// Image (colour, picture, fill), its Text (DejaVu Sans, bold and sized runs, aligned in its
// rectangle) and its control's own parts (see ControlStyle). Controls that are not
// interactable are greyed out and the pressed one is darkened.
//
// Shapes are built with ImGui draw lists and drawn by our own GL code. Nothing happens in a
// headless engine, without a graphics context, or when the fonts cannot be loaded.
class UiRenderer : public EngineModule {
public:
    UiRenderer();
    ~UiRenderer() override;

    // Colours of controls without a ControlLook of their own.
    ControlStyle style;
    // Null: the interface draws into the window. Set, it draws into this texture instead
    // (offscreen pictures whose camera drew into the same texture).
    std::shared_ptr<RenderTexture> target;

    void Render() override;
    // Draws every active canvas into target (null: the window). False when there is no
    // graphics context, the target is unusable, or the fonts are missing.
    bool Draw(const RenderTexture* target);

    // Draw calls made by the last Draw.
    int drawCalls() const { return drawCalls_; }
    // Whether the caret of a focused field shows now: it blinks twice a second, starting
    // visible whenever another field takes the focus.
    bool CaretVisible(const ui::InputField& field);

private:
    struct Gpu;
    bool EnsureGpu();

    std::unique_ptr<Gpu> gpu_;
    bool gpuFailed_ = false;
    int drawCalls_ = 0;
    Ref<ui::InputField> caretField_;
    double caretSince_ = 0.0;
};

}  // namespace engine::ui_draw
