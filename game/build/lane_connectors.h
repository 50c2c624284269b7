#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

// The lane ends registered for the path walk, in registration order: the gates and the
// pieces' lane curves add theirs here. The path builder (SetLineTrack) derives from this and
// walks them; the parts that register never need to know it.
class LaneConnectors : public engine::Component {
public:
    static inline engine::Ref<LaneConnectors> Instance;

    // Registered connectors, in registration order.
    std::vector<engine::Ref<engine::GameObject>> lineTransform;

    void Awake() override;

    void Add(engine::GameObject& connector);
    // Takes the first registration of connector out again.
    void Remove(const engine::GameObject& connector);
};
