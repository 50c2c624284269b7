#pragma once

#include <string>

#include "engine/core/component.h"

// What one car did in its race, kept the way the results panel keeps the player's car (a
// sample of the effective speed every 0.2 s of race time, in displayed units), for both cars
// alike: two screens of one room can then compare the whole race. Sits on the car template
// beside CarAI; counts only the physics steps the car drives in.
class CarRaceLog : public engine::Component {
public:
    // Race time the car has driven, seconds; it stops when the car arrives or is out.
    float seconds = 0.0f;
    // Largest and summed speed samples, displayed units, and how many were taken.
    float topSpeed = 0.0f;
    float speedSum = 0.0f;
    int samples = 0;
    // Stacks this car collected.
    int stacks = 0;

    // Asks the car beside it to tell of each stack it collects.
    void Awake() override;
    void FixedUpdate() override;
    // After the cars have driven the step.
    int FixedUpdateOrder() const override { return 1; }

    // Mean of the samples; 0 without any.
    float AverageSpeed() const;
    // `time T top S average A distance D stacks K` (T "-" for a car that did not arrive):
    // shortest number texts, so that two logs read alike exactly when they are alike.
    std::string Line(bool arrived) const;

private:
    // Race time since the last sample.
    float sinceSample_ = 0.0f;
};
