#include "game/race/end_point.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "game/race/car_ai.h"
#include "game/race/control_game_ui.h"
#include "game/race/player_car_status.h"
#include "game/race/start_point.h"

void EndPoint::Awake() { Instance = this; }

void EndPoint::Start() {
    FinishGate::Start();
    SetEffectPlaying(false);
    // The jingles are made with the scene, not in the frame the first car arrives.
    engine::AudioSystem& sound = engine::AudioSystem::Current();
    sound.Prepare(clip1st);
    sound.Prepare(clip2nd);
}

engine::GameObject* EndPoint::Effect() const {
    engine::Transform* part = transform().GetChild(1);
    return part ? &part->gameObject() : nullptr;
}

engine::AudioSource* EndPoint::FinishSound() const {
    engine::GameObject* effect = Effect();
    return effect ? effect->GetComponent<engine::AudioSource>() : nullptr;
}

void EndPoint::SetEffectPlaying(bool playing) const {
    engine::GameObject* effect = Effect();
    if (!effect) return;
    auto* particles = effect->GetComponent<engine::ParticleSystem>();
    if (!particles) return;
    if (playing) {
        particles->Play();
    } else {
        particles->Stop();
    }
}

void EndPoint::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject) Arrive(*collision.gameObject);
}

void EndPoint::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    Arrive(body ? body->gameObject() : other.gameObject());
}

void EndPoint::Arrive(engine::GameObject& object) {
    if (!object.CompareTag("Player")) return;
    CarAI* car = object.GetComponent<CarAI>();
    if (!car) return;
    const bool arrived = std::any_of(playerComplete.begin(), playerComplete.end(),
                                     [&](const engine::Ref<CarAI>& done) { return done.Get() == car; });
    if (arrived) return;

    if (!hasDistance) {
        const StartPoint* start = StartPoint::Instance.Get();
        const CarAI* car0 = start ? start->GetPlayers(0) : nullptr;
        const CarAI* car1 = start ? start->GetPlayers(1) : nullptr;
        if (car0 && car1) {
            distanceTwoPlayer = engine::Vector3::Distance(car0->transform().position(), car1->transform().position());
        }
        hasDistance = true;
        // The results panel learns the order and the gap from here.
        if (ControlGameUI* ui = ControlGameUI::Instance.Get()) {
            if (auto* status = ui->GetComponent<PlayerCarStatus>()) {
                status->playerFirst = car->isPlayer;
                status->finishGap = distanceTwoPlayer;
                status->anyArrived = true;
            }
        }
        SetEffectPlaying(true);
        if (engine::AudioSource* sound = FinishSound()) {
            sound->clip = car->isPlayer ? clip1st : clip2nd;
            sound->Play();
        }
    }

    playerComplete.emplace_back(car);
    car->StopParticleAudio();
    if (car->isPlayer) {
        if (ControlGameUI* ui = ControlGameUI::Instance.Get()) ui->OpenCompletePanel();
    }
}

void EndPoint::CarOut(CarAI& car) {
    ControlGameUI* ui = ControlGameUI::Instance.Get();
    if (!ui) return;
    if (auto* status = ui->GetComponent<PlayerCarStatus>()) (car.isPlayer ? status->playerOut : status->otherOut) = true;
    if (car.isPlayer) ui->OpenCompletePanel();
}
