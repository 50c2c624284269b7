#pragma once

#include "engine/core/component.h"

// Fits the interface to the screen's shape: on screens up to 1.8 times wider than high the
// layout is cropped so the canvas is never larger than its reference resolution; on wider
// ones it is expanded so the canvas is never smaller.
class ResolutionSetCanvas : public engine::Component {
public:
    void Start() override;
};
