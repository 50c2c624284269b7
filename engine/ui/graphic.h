#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine::ui {

// Something drawn on the interface. With raycastTarget it also catches the pointer, so that
// it blocks whatever lies below it.
class Graphic : public Component {
public:
    // Tint multiplied with what is drawn.
    Color color = Color::white();
    bool raycastTarget = true;
};

}  // namespace engine::ui
