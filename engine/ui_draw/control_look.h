#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine::ui_draw {

// Colours of the parts the interface draws for controls themselves: the toggle's box and
// checkmark, the slider's track, fill and handle, the input field's caret.
struct ControlStyle {
    // Checked box, slider fill, caret and the handle's ring.
    Color accent{0.15f, 0.55f, 1.0f, 1.0f};
    // Empty slider track and the unchecked box's border.
    Color track{0.80f, 0.85f, 0.91f, 1.0f};
    // Slider handle and the unchecked box's face.
    Color face{1.0f, 1.0f, 1.0f, 1.0f};
    // The tick in a checked box.
    Color checkmark{1.0f, 1.0f, 1.0f, 1.0f};
};

// Put next to a Toggle, Slider or InputField to give it colours of its own, or to draw none of
// its own parts (a toggle that looks like a tab through its own images, for example).
class ControlLook : public Component {
public:
    // Off: only the control's images and labels are drawn.
    bool visible = true;
    ControlStyle style;
};

// Put next to an Image without a picture to round its corners (in canvas units); the
// panel-and-button look of the menus.
class RoundedCorners : public Component {
public:
    float radius = 12.0f;
};

}  // namespace engine::ui_draw
