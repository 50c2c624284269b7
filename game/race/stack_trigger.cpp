#include "game/race/stack_trigger.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/race/stack_increase_speed.h"

namespace {

void HideMesh(engine::GameObject& object) {
    for (auto* renderer : object.GetComponents<engine::MeshRenderer>()) renderer->SetEnabled(false);
}

}  // namespace

void StackTrigger::StackCollected() {
    // No car can take it a second time, not even in the same physics step.
    HideMesh(gameObject());
    if (engine::Transform* volume = transform().GetChild(0)) {
        HideMesh(volume->gameObject());
        if (auto* box = volume->gameObject().GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    }

    if (StackIncreaseSpeed* chain = StackIncreaseSpeed::Instance.Get()) {
        chain->stack += 1;
        chain->StackOnChanged();
    }

    float delay = 0.0f;
    if (collecteffect) {
        engine::GameObject& effect = engine::Instantiate(*collecteffect, &transform(), transform().position(), transform().rotation());
        if (auto* particles = effect.GetComponentInChildren<engine::ParticleSystem>()) delay = particles->duration;
    }
    engine::Destroy(&gameObject(), delay);
}
