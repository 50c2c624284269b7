#include "game/race/race_templates.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/particle_system.h"
#include "game/assets/catalogue.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "game/race/car_prefab.h"
#include "game/race/end_point.h"
#include "game/race/stack_trigger.h"
#include "game/race/start_point.h"

using engine::GameObject;
using engine::Vector3;

namespace race {

const engine::Prefab& CollectEffectPrefab() {
    static const engine::Prefab prefab{"CollectEffect", [](GameObject& root) {
        root.transform().SetLocalEulerAngles(Vector3(-90.0f, 0.0f, 0.0f));
        auto& effect = root.AddComponent<engine::ParticleSystem>();
        effect.duration = 0.5f;
        effect.loop = false;
        effect.playOnAwake = true;
        effect.startLifetime = 0.4f;
        effect.startSpeed = 0.15f;
        effect.startSize = 0.006f;
        effect.emissionRate = 0.0f;
        effect.burstCount = 20;
        effect.coneAngle = 60.0f;
        effect.startColor = engine::Color::yellow();
    }};
    return prefab;
}

void InstallTemplateHooks() {
    catalogue::TemplateHooks& hooks = catalogue::Hooks();
    hooks.startGate = [](GameObject& gate) { gate.AddComponent<StartPoint>().playerObject = &CarPrefab(); };
    hooks.finishGate = [](GameObject& gate) {
        auto& finish = gate.AddComponent<EndPoint>();
        finish.clip1st = engine::Synth::FinishWin();
        finish.clip2nd = engine::Synth::FinishLose();
        // Cars arrive through a volume across the gate's road, not by bumping into its frame.
        auto& arrival = gate.AddComponent<engine::BoxCollider>();
        arrival.isTrigger = true;
        arrival.center = Vector3(0.0f, 0.02f, 0.0f);
        arrival.size = Vector3(0.09f, 0.04f, 0.02f);
        // The confetti effect (the gate's second part) sounds the jingle, silent until the
        // first car arrives and picks it.
        if (engine::Transform* part = gate.transform().GetChild(1)) part->gameObject().AddComponent<engine::AudioSource>().playOnAwake = false;
    };
    hooks.stack = [](GameObject& stack) { stack.AddComponent<StackTrigger>().collecteffect = &CollectEffectPrefab(); };
}

}  // namespace race
