#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

// Lets a placed object be shown see-through while the player builds on a level below it.
class TransparentObject : public engine::Component {
public:
    // The object's normal materials, set on its template.
    std::vector<std::shared_ptr<engine::Material>> materialsObject;

    // true: the placement controller's see-through materials; false: the normal ones.
    // Objects without a mesh renderer are left as they are.
    void IsTransparentObject(bool active);
};
