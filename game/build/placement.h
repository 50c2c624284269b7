#pragma once

#include <memory>
#include <vector>

#include "engine/core/provider.h"
#include "engine/render/material.h"

namespace engine {
class Transform;
}
class TrackObject;

// The placement controller as the parts below it reach it, without knowing it: the grid asks
// for a piece's footprint markers, a placed piece for the see-through look, a supply slot
// starts placing its piece. ItemBuild answers.
class Placement {
public:
    // The current scene's placement controller, or null.
    static Placement* Current() { return engine::Provider<Placement>::Get(); }

    // The footprint group of a piece's kind; null for a kind outside 0..4.
    virtual engine::Transform* GetParentCellCheck(const TrackObject& trackObject) const = 0;
    // The see-through look of pieces on the levels above the one being built on.
    virtual const std::vector<std::shared_ptr<engine::Material>>& SeeThroughMaterials() const = 0;
    // Takes piece id of the catalogue into the controller for placing.
    virtual void ActiveItemBuild(int id) = 0;

protected:
    ~Placement() = default;
};
