#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector3.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

namespace engine {
class AudioSource;
}

// Drives one race car along its lane of points with no input from the player: each physics
// step it picks a near point ahead, turns towards it, moves forward and eases its speed
// towards the target speed, which tagged track pieces lower. Nothing it does depends on the
// frame time, so a track races the same at every frame rate.
//
// Car template child order: wheel 0, wheel 1, particle effect 0, particle effect 1, the front
// marker at the nose; the name label (canvasUI) comes after them.
class CarAI : public engine::Component {
public:
    // Cruise speed: the target speed on ordinary track, units per second.
    float currentSpeed = 0.22f;
    // Full opening angle, in degrees, of the forward cone in which lane points count.
    float angleAbleLooking = 60.0f;
    // Outer radius of the ring around the car in which lane points count.
    float radiusAbleLooking = 0.1f;
    // Inner radius of that ring; points this close or closer are ignored.
    float radiusUnAbleLooking = 0.01f;
    // This car is the player's car.
    bool isPlayer = false;
    // The car's lane, in driving order.
    std::vector<engine::Vector3> listTarget;
    // Stopped: no steering, no movement, no speed easing.
    bool isStop = true;
    // Target speed.
    float speed = 0.0f;
    // Current speed; eases towards speed and may become negative on short curves.
    float curspeed = 0.0f;
    // Extra speed from boost stacks, written by the stack chain only.
    float stackSpeed = 0.0f;
    // Told each time the car is put back on its start slot; the car's fail-safe (CarProgress)
    // installs it.
    std::function<void()> respawned;
    // Told each time the car collects a stack; the car's race log (CarRaceLog) installs it.
    std::function<void()> collectedStack;

    // One contact with a tagged track piece, known by the other collider.
    struct Contact {
        engine::Ref<engine::Collider> collider;
        engine::Ref<engine::GameObject> object;
    };
    // Current contacts with tagged track pieces.
    std::vector<Contact> otherCollision;
    // The name label above the car; its first child holds the label text.
    engine::Ref<engine::GameObject> canvasUI;
    // The car's physics body; gone once the car has finished.
    engine::Ref<engine::Rigidbody> rb;

    bool IsStop() const { return isStop; }
    void SetIsStop(bool value) { isStop = value; }
    // Effective speed: curspeed + stackSpeed, clamped to 0.03 ... 0.6.
    float getCurSpeed() const;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Race start: both particle effects and the engine sound play.
    void ActiveParticleAudio();
    // Finish: effects and engine sound stop, then the car is frozen for good.
    void StopParticleAudio();
    // Freezes the car where it stands and removes its physics body.
    void CompleteLocation();
    // Fell off: the start gate puts the car back on its start slot.
    void ObjectDestroy();
    // Shows the name label: "You" over the player's car, "Other" over the other car.
    void SetPlayerName();

    // The lane point to steer at; the zero point when none qualifies.
    engine::Vector3 ChooseTargetNote(const std::vector<engine::Vector3>& positions) const;
    // Below height 0 the car goes back to its start slot.
    void MaxMoveOnMap();
    // Whether any current contact belongs to an object with this tag.
    bool CheckHaveCollision(const std::string& tag) const;

    // Template parts by child order; null when missing.
    engine::Transform* Wheel(int index) const;
    engine::Transform* FrontMarker() const;
    engine::AudioSource* EngineSound() const;

private:
    // The point to steer at this step: ChooseTargetNote's choice; when nothing qualifies,
    // the lane's next point past the last target.
    engine::Vector3 NextTarget();
    // One physics step of driving: turns towards the next target, then moves forward.
    void Drive(float seconds);
    // Turns the car smoothly towards target (with a slight nose-down bias), by the share
    // seconds x 90 x the target speed, or the effective speed where that is higher.
    void TurnTowards(const engine::Vector3& target, float seconds);
    void SetEffectsPlaying(bool playing) const;
    bool HasContact(const engine::Collider* collider) const;
    bool RemoveContact(const engine::Collider* collider);
    void ZeroBodyVelocity() const;

    // Index in listTarget of the last point steered at; -1 before the first.
    int lastTarget_ = -1;
};
