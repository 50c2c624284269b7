#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}
namespace engine {
class AudioSource;
}

// The shared boost chain: every collection by either car adds a stack, both cars drive
// 0.02 units per second faster per stack, and the chain runs out 10 s after the last
// collection. Sits on the stack indicator, whose second child is the indicator panel (first
// child the timer ring, second the count text).
class StackIncreaseSpeed : public engine::Component {
public:
    static inline engine::Ref<StackIncreaseSpeed> Instance;

    // Plays the collect sound.
    engine::Ref<engine::AudioSource> soundCollect;
    // Stacks in the current chain.
    int stack = 0;
    // Seconds a chain lasts after its last collection.
    int stackActiveTime = 10;
    // Seconds left in the current chain.
    float time = 0.0f;
    // The chain countdown runs.
    bool isStartCD = false;
    // Stacks collected in this race by either car.
    int totalStackGet = 0;

    int Stack() const { return stack; }

    void Awake() override;
    void FixedUpdate() override;
    // The chain's countdown comes first in a step: the cars drive with the boost it leaves.
    int FixedUpdateOrder() const override { return -1; }

    // Applies the chain after stack has changed.
    void StackOnChanged();

    // The indicator panel (second child), or null.
    engine::GameObject* Indicator() const;
};
