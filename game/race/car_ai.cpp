#include "game/race/car_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "engine/audio/audio_source.h"
#include "game/race/stack_trigger.h"
#include "game/race/race_cars.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kMinSpeed = 0.03f;
constexpr float kMaxSpeed = 0.6f;
// Pitches the look direction down a little so the car hugs slopes instead of lifting off.
constexpr float kNoseDownBias = 0.0021f;
constexpr float kAcceleration = 0.05f;
constexpr float kBraking = -0.1f;
constexpr float kCurveSlowdown = 1.6f;
constexpr float kShortCurveSpeed = 0.1f;
// Lane points past the last target that the driver looks at: three pieces' worth, more than
// the look-ahead ring holds anywhere.
constexpr int kLaneWindow = 30;

bool IsZeroPoint(const Vector3& v) { return v.sqrMagnitude() < 1e-10f; }

}  // namespace

float CarAI::getCurSpeed() const { return engine::Mathf::Clamp(curspeed + stackSpeed, kMinSpeed, kMaxSpeed); }

engine::Transform* CarAI::Wheel(int index) const {
    return index < 0 || index > 1 ? nullptr : transform().GetChild(static_cast<std::size_t>(index));
}

engine::Transform* CarAI::FrontMarker() const { return transform().GetChild(4); }

engine::AudioSource* CarAI::EngineSound() const { return GetComponent<engine::AudioSource>(); }

void CarAI::Awake() {
    speed = currentSpeed;
    SetEffectsPlaying(false);
    rb = GetComponent<engine::Rigidbody>();
}

void CarAI::SetEffectsPlaying(bool playing) const {
    for (std::size_t i = 2; i < 4; ++i) {
        engine::Transform* part = transform().GetChild(i);
        auto* effect = part ? part->gameObject().GetComponent<engine::ParticleSystem>() : nullptr;
        if (!effect) continue;
        if (playing) {
            effect->Play();
        } else {
            effect->Stop();
        }
    }
}

void CarAI::Update() {
    // The label faces the way the camera looks, also while the car waits.
    if (engine::GameObject* label = canvasUI.Get()) {
        if (engine::Camera* camera = engine::Camera::main()) {
            const Quaternion view = camera->transform().rotation();
            // Looks along the camera's forward from the label itself: aimed from the car's
            // origin, a label standing above the car would tilt away from the screen.
            label->transform().LookAt(label->transform().position() + view * Vector3::forward(), view * Vector3::up());
        }
    }
    if (isStop) return;

    // The wheels only show the drive; steering and driving run in the physics step.
    const float spin = engine::Time::deltaTime() * 12.0f * speed * 200.0f;
    for (int i = 0; i < 2; ++i) {
        if (engine::Transform* wheel = Wheel(i)) wheel->Rotate(Vector3(spin, 0.0f, 0.0f));
    }
}

void CarAI::FixedUpdate() {
    if (isStop) return;
    // The car steers and drives once per physics step, never on frame time: the same track
    // gives the same race at every frame rate and on both screens of a room.
    // Where the last step left the car: below height 0 it goes back to its start slot.
    MaxMoveOnMap();
    const float dt = engine::Time::fixedDeltaTime();
    Drive(dt);
    if (curspeed == speed) return;
    // No clamping at the target: the speed may step past it and swing back.
    curspeed += curspeed < speed ? dt * kAcceleration : dt * kBraking;
}

void CarAI::Drive(float seconds) {
    TurnTowards(NextTarget(), seconds);
    const Vector3 next = transform().position() + transform().forward() * seconds * getCurSpeed();
    if (engine::Rigidbody* body = rb.Get()) {
        body->MovePosition(next);
    } else {
        transform().SetPosition(next);
    }
}

Vector3 CarAI::ChooseTargetNote(const std::vector<Vector3>& positions) const {
    float bestDistance = radiusAbleLooking;
    Vector3 result = Vector3::zero();
    std::vector<Vector3> candidates;

    const Vector3 position = transform().position();
    const Vector3 forward = Vector3::ProjectOnPlane(transform().forward(), Vector3::up());
    const float halfAngle = angleAbleLooking * 0.5f;
    for (const Vector3& p : positions) {
        const float d = Vector3::Distance(position, p);
        if (!(radiusUnAbleLooking < d && d < radiusAbleLooking)) continue;
        const Vector3 toPoint = Vector3::ProjectOnPlane(p - position, Vector3::up());
        if (Vector3::Angle(toPoint, forward) < halfAngle) candidates.push_back(p);
    }

    // Distances to the nose, not the centre: a point beside the car loses to one ahead.
    const engine::Transform* front = FrontMarker();
    const Vector3 nose = front ? front->position() : position;
    for (const Vector3& candidate : candidates) {
        const float e = Vector3::Distance(nose, candidate);
        if (e < bestDistance) {
            result = candidate;
            bestDistance = e;
        }
    }
    return result;
}

Vector3 CarAI::NextTarget() {
    // Only the stretch of the lane from the last target on counts: where the track passes
    // close by itself (a loop beside an earlier stretch, a level above or below), the nearest
    // point to the nose may belong to a stretch driven long ago or still to come, and a car
    // steered at it leaves its lane.
    const int count = static_cast<int>(listTarget.size());
    const int from = std::clamp(lastTarget_, 0, count);
    const int to = std::min(count, from + kLaneWindow);
    const std::vector<Vector3> ahead(listTarget.begin() + from, listTarget.begin() + to);
    const Vector3 target = ChooseTargetNote(ahead);
    if (!IsZeroPoint(target)) {
        // The latest index holding the target: a joint repeats its point.
        for (int i = to - 1; i >= from; --i) {
            if (listTarget[static_cast<std::size_t>(i)] == target) {
                lastTarget_ = i;
                break;
            }
        }
        return target;
    }
    // Nothing ahead in the cone: a car that ran wide of a tight turn would drive straight off
    // the road. It turns back to the lane instead, to its next point past the last target.
    if (lastTarget_ < 0) return target;
    const Vector3 position = transform().position();
    for (int i = lastTarget_ + 1; i < count; ++i) {
        const Vector3& p = listTarget[static_cast<std::size_t>(i)];
        if (Vector3::Distance(position, p) > radiusUnAbleLooking) return p;
    }
    return target;
}

void CarAI::TurnTowards(const Vector3& target, float seconds) {
    if (IsZeroPoint(target)) return;
    const Vector3 dir = target - transform().position();
    if (dir.sqrMagnitude() < 1e-10f) return;
    const Quaternion desired = Quaternion::LookRotation(Vector3(dir.x, dir.y - kNoseDownBias, dir.z), Vector3::up());
    // The turn rate follows the target speed, but never falls below the speed the car moves
    // at: on a tight curve a boosted car's target is the crawl less its boost, zero or below
    // once the chain holds five stacks, and a car that cannot turn drives off the curve.
    const float fraction = engine::Mathf::Clamp01(seconds * std::max(speed, getCurSpeed()) * 90.0f);
    transform().SetRotation(Quaternion::Slerp(transform().rotation(), desired, fraction));
}

void CarAI::MaxMoveOnMap() {
    if (transform().position().y < 0.0f) ObjectDestroy();
}

bool CarAI::CheckHaveCollision(const std::string& tag) const {
    return std::any_of(otherCollision.begin(), otherCollision.end(), [&](const Contact& contact) {
        const engine::GameObject* object = contact.object.Get();
        return object && object->CompareTag(tag);
    });
}

bool CarAI::HasContact(const engine::Collider* collider) const {
    return std::any_of(otherCollision.begin(), otherCollision.end(),
                       [&](const Contact& contact) { return contact.collider.Get() == collider; });
}

bool CarAI::RemoveContact(const engine::Collider* collider) {
    const auto it = std::find_if(otherCollision.begin(), otherCollision.end(),
                                 [&](const Contact& contact) { return contact.collider.Get() == collider; });
    if (it == otherCollision.end()) return false;
    otherCollision.erase(it);
    // Pieces destroyed while touched never send their contact end; drop them with this one.
    std::erase_if(otherCollision, [](const Contact& contact) { return !contact.collider.Get(); });
    return true;
}

void CarAI::ZeroBodyVelocity() const {
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
}

void CarAI::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !collision.collider) return;

    if (other->CompareTag("curveTrack")) {
        if (!HasContact(collision.collider)) {
            otherCollision.push_back({collision.collider, other});
            ZeroBodyVelocity();
            if (CheckHaveCollision("curveTrack")) speed = currentSpeed / kCurveSlowdown;
        }
    }
    if (other->CompareTag("curverShort")) {
        if (!HasContact(collision.collider)) {
            otherCollision.push_back({collision.collider, other});
            ZeroBodyVelocity();
            // Whatever the stacks add, the effective speed is exactly the crawl at once.
            if (CheckHaveCollision("curverShort")) speed = curspeed = kShortCurveSpeed - stackSpeed;
        }
    }
    if (other->CompareTag("slopeTrack")) {
        if (!HasContact(collision.collider)) otherCollision.push_back({collision.collider, other});
    }
    if (other->CompareTag("outTrack")) ObjectDestroy();
}

void CarAI::OnCollisionExit(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || !collision.collider) return;

    if (other->CompareTag("curveTrack") || other->CompareTag("curverShort")) {
        if (RemoveContact(collision.collider) && !CheckHaveCollision("curveTrack") && !CheckHaveCollision("curverShort")) {
            speed = currentSpeed;
        }
    } else if (other->CompareTag("slopeTrack")) {
        RemoveContact(collision.collider);
    }
}

void CarAI::OnTriggerEnter(engine::Collider& other) {
    // A car waiting on the gate takes no stack: a stack drawn beside its slot was taken while
    // the track was built, raised the chain before the race and never reached the record, so
    // the replay showed another race.
    if (isStop || !other.CompareTag("stack")) return;
    engine::Transform* owner = other.transform().parent();
    if (!owner) return;
    auto* pickup = owner->gameObject().GetComponent<StackTrigger>();
    if (!pickup) return;
    pickup->StackCollected();
    if (collectedStack) collectedStack();
}

void CarAI::ActiveParticleAudio() {
    SetEffectsPlaying(true);
    if (engine::AudioSource* sound = EngineSound()) sound->Play();
}

void CarAI::StopParticleAudio() {
    SetEffectsPlaying(false);
    if (engine::AudioSource* sound = EngineSound()) sound->Stop();
    CompleteLocation();
}

void CarAI::CompleteLocation() {
    isStop = true;
    if (engine::Rigidbody* body = rb.Get()) {
        body->useGravity = false;
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
        engine::Destroy(body);
    }
    rb = nullptr;
}

void CarAI::ObjectDestroy() {
    isStop = true;
    if (RaceCars* cars = RaceCars::Current()) cars->ReRace(*this);
    // Back on the start slot, the lane begins anew.
    lastTarget_ = -1;
    // The fail-safe counts the falls; the third in a row without getting further is the last.
    if (respawned) respawned();
}

void CarAI::SetPlayerName() {
    engine::GameObject* label = canvasUI.Get();
    if (!label) return;
    label->SetActive(true);
    engine::Transform* holder = label->transform().GetChild(0);
    auto* text = holder ? holder->gameObject().GetComponent<engine::ui::Text>() : nullptr;
    if (text) text->text = isPlayer ? "You" : "Other";
}
