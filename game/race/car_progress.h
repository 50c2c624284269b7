#pragma once

#include "engine/core/component.h"

class CarAI;

// The race's fail-safe for one car: watches how far the car has got along its lane and takes
// it out of the race when it cannot get on. A car put back on its start slot three times
// without getting further along its lane than before, or one that gets no further along its
// lane for 20 s of race time, is out: it stops where it stands and its results line reads
// "Could not finish". Sits on the car template beside CarAI.
class CarProgress : public engine::Component {
public:
    // Respawns in a row without getting further than ever before.
    static constexpr int kRespawnsAllowed = 3;
    // Race time without getting on along the lane.
    static constexpr float kSecondsAllowed = 20.0f;
    // A lane point counts as reached when the car's origin comes this near.
    static constexpr float kReach = 0.03f;
    // Only this many points past the last one reached count: a lane that comes back close
    // to itself later (a loop, the level above) is no short cut.
    static constexpr int kLookAhead = 20;

    // Lane point reached on this run from the start slot; -1 on the slot.
    int reached = -1;
    // The furthest lane point ever reached.
    int furthest = -1;
    // Times the car was put back on its start slot in this race.
    int respawns = 0;
    // Respawns since the car last got further than ever before.
    int respawnsWithoutProgress = 0;
    // Race time since the car last got on along its lane.
    float secondsWithoutProgress = 0.0f;
    // Taken out of the race.
    bool isOut = false;

    // Asks the car beside it to tell of every respawn.
    void Awake() override;
    void FixedUpdate() override;
    // After the cars have driven the step.
    int FixedUpdateOrder() const override { return 1; }

    // The car has just been put back on its start slot.
    void Respawned();
    // Out of the race: the car stops where it stands; the finish gate opens the results when
    // it is the player's car.
    void TakeOut();

    // The fail-safe of a car; null when it has none.
    static CarProgress* Of(const CarAI* car);
    static bool IsOut(const CarAI* car);
};
