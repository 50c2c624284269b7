#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"

// The path side of the start gate. The gate's root holds, as its third and fourth children,
// the start connectors of lane 0 and lane 1; this component sits on the root's first child.
// The race code derives its start gate from this and adds the cars.
class StartGate : public engine::Component {
public:
    static inline engine::Ref<StartGate> Instance;

    // The lanes handed over by the path builder, lane 0 and lane 1.
    std::array<std::vector<engine::Vector3>, 2> lanes;

    void Awake() override;

    // A new offline game: spawns the cars (in the race code) and registers the start
    // connectors. Here only the registration.
    virtual void SpawnRandomPlayer();
    // Registers the start connectors, lane 0 first.
    void AddLineTrack();
    // Car value (0 or 1) receives line as its lane.
    virtual void SetLineTargetPlayer(int value, const std::vector<engine::Vector3>& line);

    // The start connector of a lane (root's third or fourth child); null when missing.
    engine::GameObject* StartConnector(int lane) const;
};

// The path side of the finish gate. Its root's third child holds the gate's two lane curves;
// this component sits on the root's first child and registers them when it starts.
class FinishGate : public engine::Component {
public:
    void Start() override;

    // Samples and registers lane curve 0, then lane curve 1.
    void AddLineTrack();
};
