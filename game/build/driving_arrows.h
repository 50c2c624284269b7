#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class GameObject;
}

// Chevrons over the piece in hand, along the middle of its road, pointing the way the cars
// will drive it: away from the end nearer the place where the track laid so far breaks off
// (the start gate while nothing joins it), where the road being built comes from. Sits on the
// preview copy of the piece; the chevrons are children it makes at start and turns round
// whenever the other end comes nearer that place.
class DrivingArrows : public engine::Component {
public:
    // How many chevrons, evenly along the road.
    static constexpr int kCount = 3;
    // The chevron's shape (pointing along +z) and look.
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;

    void Start() override;
    void LateUpdate() override;

    // True when the chevrons point from the lanes' second connectors to their first.
    bool reversed() const { return reversed_; }
    // The chevrons, in driving order.
    const std::vector<engine::Ref<engine::GameObject>>& chevrons() const { return chevrons_; }

private:
    // The road's middle (between the two lanes) at share t from the first connectors, and
    // its direction there, in the piece's own frame.
    bool MiddleOfRoad(float t, engine::Vector3& point, engine::Vector3& direction) const;
    void Place();

    std::vector<engine::Ref<engine::GameObject>> chevrons_;
    bool reversed_ = false;
};
