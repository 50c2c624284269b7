#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine::ui {

// A picture on the interface, tinted by color; fillAmount (0..1) shows only that share of it,
// as progress bars and countdown rings do.
class Image : public Component {
public:
    // Tint multiplied with the picture.
    Color color = Color::white();
    // Share of the picture that is drawn, 0..1.
    float fillAmount = 1.0f;
};

}  // namespace engine::ui
