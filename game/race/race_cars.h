#pragma once

#include "engine/core/provider.h"

class CarAI;

// The race's two cars as the pieces around them reach them, without knowing who keeps them:
// the boost chain sets how much faster they drive, and a car that fell off asks to be put
// back on its start slot. The start gate, which creates the cars, answers for them.
class RaceCars {
public:
    // The current race's cars, or null while no start gate holds any.
    static RaceCars* Current() { return engine::Provider<RaceCars>::Get(); }

    // Sets the boost of car index (0 or 1), units per second; nothing when it is missing.
    virtual void SetStackSpeed(int index, float speed) = 0;
    // Puts car back on its own start slot with no velocity and lets it race on.
    virtual void ReRace(CarAI& car) = 0;

protected:
    ~RaceCars() = default;
};
