#pragma once

#include "engine/core/component.h"

// The eight direction buttons of the build screen; each steps the placement controller one
// cell, turned by the camera's heading.
class ButtonControl : public engine::Component {
public:
    void OnBtnUp();
    void OnBtnDown();
    void OnBtnRight();
    void OnBtnLeft();
    void OnBtnUpLeft();
    void OnBtnUpRight();
    void OnBtnDownRight();
    void OnBtnDownLeft();
};
