#pragma once

#include <memory>

#include "engine/render/texture2d.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// How a partly filled image (fillAmount below 1) is cut.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture on the interface, tinted by color; fillAmount (0..1) shows only that share of it,
// as progress bars and countdown rings do.
class Image : public Graphic {
public:
    // The picture; none draws a plain rectangle in color.
    std::shared_ptr<Texture2D> sprite;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Share of the picture that is drawn, 0..1.
    float fillAmount = 1.0f;
};

}  // namespace engine::ui
