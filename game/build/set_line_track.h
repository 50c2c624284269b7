#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector3.h"
#include "game/build/lane_connectors.h"

namespace engine {
class GameObject;
}
class FreeConnectors;

// The path builder: collects the connectors of the gates and pieces and walks them into the
// two lanes the cars follow. Sits on the grid's placed-objects container.
class SetLineTrack : public LaneConnectors {
public:
    static inline engine::Ref<SetLineTrack> Instance;

    // Lane 0, built at race start.
    std::vector<engine::Vector3> lineChild0;
    // Lane 1, built at race start.
    std::vector<engine::Vector3> lineChild1;

    void Awake() override;

    std::vector<engine::Vector3> GetLineChild0() const { return lineChild0; }
    std::vector<engine::Vector3> GetLineChild1() const { return lineChild1; }

    // Builds both lanes, lane 0 first, and hands each to its car.
    void SetLine();
    // ApplyLineTrack on every piece in the container, in child order: what the race start
    // does before SetLine.
    void ApplyAllTrackObjects();

    // The lane walk from registered connector startvalue.
    std::vector<engine::Vector3> LineAdapter(int startvalue);
    // The nearest free connector of another piece or gate; marks its curve taken. Of equally
    // near connectors the one registered first.
    engine::GameObject* FindShortestDistance(engine::GameObject* value);

private:
    // One step of a lane walk: FindShortestDistance on connectors looked up once per walk.
    static engine::GameObject* TakeNearest(FreeConnectors& free, engine::GameObject& value);
};
