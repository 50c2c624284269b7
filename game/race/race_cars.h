#pragma once

#include <memory>

#include "engine/core/object.h"

class CarAI;

// The race's two cars as the pieces around them reach them, without knowing who keeps them:
// the boost chain sets how much faster they drive, and a car that fell off asks to be put
// back on its start slot. The start gate, which creates the cars, answers for them.
class RaceCars {
public:
    // The current race's cars, or null while no start gate holds any.
    static RaceCars* Current();

    // Sets the boost of car index (0 or 1), units per second; nothing when it is missing.
    virtual void SetStackSpeed(int index, float speed) = 0;
    // Sets the boost of the player's car alone.
    virtual void SetPlayerStackSpeed(float speed) = 0;
    // Puts car back on its own start slot with no velocity and lets it race on.
    virtual void ReRace(CarAI& car) = 0;

protected:
    ~RaceCars() = default;
    // Makes these the current race's cars for as long as owner lives.
    void MakeCurrent(const engine::Object& owner);

private:
    static inline RaceCars* current_ = nullptr;
    static inline std::weak_ptr<engine::Object*> owner_;
};
