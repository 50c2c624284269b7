#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {

// A directional light, like the sun: it shines along its object's forward axis from
// infinitely far away. The renderer uses the first active light.
class Light : public Component {
public:
    Light();
    ~Light() override;

    // Colour of the light.
    Color color = Color::white();
    // Multiplies the colour.
    float intensity = 1.0f;
    // Whether the light casts shadows from renderers that cast them.
    bool shadows = true;
    // How dark a shadow is, 0 (no shadow) to 1 (no direct light at all).
    float shadowStrength = 0.6f;

    // The direction the light travels, in world space.
    Vector3 direction() const;

    static const std::vector<Light*>& All();
};

}  // namespace engine
