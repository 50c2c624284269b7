#pragma once

#include "engine/core/component.h"

// Keeps a car's name label readable from any distance: from farther than fullSizeDistance it
// grows with the distance to the main camera, so it covers about the same share of the
// screen over the whole build view as it does behind the car in the race. Its lower edge
// stays lift above the car, and a raised label stands one label higher, so that the two
// cars' labels side by side on the start slots are both read in the build view. The car's
// driver turns it to face the camera.
class NameLabel : public engine::Component {
public:
    // World units per canvas unit at full-size distance and nearer.
    float baseScale = 0.0003f;
    // Height of the label's canvas, in canvas units.
    float canvasHeight = 52.0f;
    // Gap between the car's origin and the label's lower edge, in world units.
    float lift = 0.02f;
    // Distance from the camera up to which the label keeps its base size, in world units.
    float fullSizeDistance = 0.3f;
    // Stands one label's height higher than a label that is not raised.
    bool raised = false;

    void LateUpdate() override;
};
