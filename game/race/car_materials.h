#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class MeshRenderer;
}

// Paints the car: every material of the body renderers whose name holds matkey takes the
// colour; the other materials (windows, tyres) keep theirs.
class CarMaterials : public engine::Component {
public:
    // The car's body parts.
    std::vector<engine::Ref<engine::MeshRenderer>> body;
    // Materials whose name contains this (case-sensitive) are painted.
    std::string matkey = "Paint";

    void SetColor(const engine::Color& color);
};
