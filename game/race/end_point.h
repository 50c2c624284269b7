#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "game/build/gates.h"

namespace engine {
class GameObject;
}
namespace engine {
class AudioSource;
}
class CarAI;

// The finish gate: notes the cars as they arrive, fixes the gap between them when the first
// one arrives, plays the finish effect and sound, freezes each car, and opens the results
// when the player's car arrives. Its second child carries the finish effect and its sound.
class EndPoint : public FinishGate {
public:
    static inline engine::Ref<EndPoint> Instance;

    // Cars that reached the finish, in arrival order.
    std::vector<engine::Ref<CarAI>> playerComplete;
    // Distance between car 0 and car 1 when the first car arrived, world units.
    float distanceTwoPlayer = 0.0f;
    // The first arrival has been handled.
    bool hasDistance = false;
    // Played when the player's car arrives first.
    engine::AudioClipPtr clip1st;
    // Played when the other car arrives first.
    engine::AudioClipPtr clip2nd;

    void Awake() override;
    // Registers the gate's lane curves and stops the finish effect.
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // A contact of object with the gate.
    void Arrive(engine::GameObject& object);
    // The fail-safe took car out of the race (it never arrives): the results open when it is
    // the player's car.
    void CarOut(CarAI& car);

    // The finish effect's object (second child), or null.
    engine::GameObject* Effect() const;
    engine::AudioSource* FinishSound() const;

private:
    void SetEffectPlaying(bool playing) const;
};
