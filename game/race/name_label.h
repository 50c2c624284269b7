#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

// Keeps a car's name label readable: from farther than fullSizeDistance it grows with the
// distance to the main camera, so it covers about the same share of the screen over the whole
// build view as it does behind the car in the race, and its lower edge stays about lift above
// the car. Where the two cars' labels would cover each other (the cars stand side by side on the
// start slots), one stands a label higher: the farther car's, which shows higher on screen,
// or the player's when both are about as far. The car's driver turns it to face the camera.
class NameLabel : public engine::Component {
public:
    // World units per canvas unit at full-size distance and nearer.
    float baseScale = 0.0003f;
    // Size of the label's canvas, in canvas units.
    float canvasWidth = 140.0f;
    float canvasHeight = 52.0f;
    // Gap between the car's origin and the label's lower edge, in world units.
    float lift = 0.02f;
    // Distance from the camera up to which the label keeps its base size, in world units.
    float fullSizeDistance = 0.3f;

    void LateUpdate() override;

    // Standing one label higher than the other car's.
    bool raised() const { return raised_; }

private:
    // Whether another car's shown label meets this one across the screen, and this one is
    // the one to stand higher.
    bool Raised(const engine::Transform& camera, float scale) const;

    bool raised_ = false;
};
