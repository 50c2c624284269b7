#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

class Flythrough;

// Desktop only: F9 switches the fly camera (Flythrough, off until then) on and off. A flight
// starts from the view as it is (its default field of view is the one shown then). While it
// flies, the parts that would fight it over the same keys or the same camera rest; switched
// off, it puts the rig and the field of view back where they were.
class FlythroughKey : public engine::Component {
public:
    // The fly camera, on the camera rig it moves.
    engine::Ref<Flythrough> fly;
    // Switched off while flying: the screen's desktop keys, the chase camera.
    std::vector<engine::Ref<engine::Component>> restWhileFlying;

    bool flying() const { return flying_; }

    void Update() override;

private:
    void StartFlying(Flythrough& camera);
    void StopFlying(Flythrough& camera);

    bool flying_ = false;
    engine::Vector3 rigPosition_;
    engine::Quaternion rigRotation_;
    float fieldOfView_ = 0.0f;
};
