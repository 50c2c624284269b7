#pragma once

#include "game/build/render_data.h"

// Lets a placed object be shown see-through while the player builds on a level below it.
class TransparrentObject : public engine::Component {
public:
    // The object's normal materials, set on its template.
    Materials materialsObject;

    // true: the placement controller's see-through materials; false: the normal ones.
    // Objects without a mesh renderer are left as they are.
    void IsTransparrentObject(bool active);
};
