#include "game/race/stack_increase_speed.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/audio/audio_source.h"
#include "game/race/race_cars.h"

namespace {

constexpr float kSpeedPerStack = 0.02f;

template <typename T>
T* ChildComponent(const engine::GameObject* parent, std::size_t index) {
    engine::Transform* child = parent ? parent->transform().GetChild(index) : nullptr;
    return child ? child->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

void StackIncreaseSpeed::Awake() {
    Instance = this;
    if (engine::GameObject* indicator = Indicator()) indicator->SetActive(false);
}

engine::GameObject* StackIncreaseSpeed::Indicator() const {
    engine::Transform* child = transform().GetChild(1);
    return child ? &child->gameObject() : nullptr;
}

void StackIncreaseSpeed::StackOnChanged() {
    totalStackGet += 1;
    if (RaceCars* cars = RaceCars::Current()) {
        for (int i = 0; i < 2; ++i) cars->SetStackSpeed(i, static_cast<float>(stack) * kSpeedPerStack);
    }
    engine::GameObject* indicator = Indicator();
    if (indicator) indicator->SetActive(true);
    if (auto* count = ChildComponent<engine::ui::Text>(indicator, 1)) count->text = std::to_string(stack);
    isStartCD = true;
    time = static_cast<float>(stackActiveTime);
    if (engine::AudioSource* sound = soundCollect.Get()) sound->Play();
}

void StackIncreaseSpeed::FixedUpdate() {
    if (!isStartCD) return;
    time -= engine::Time::fixedDeltaTime();
    engine::GameObject* indicator = Indicator();
    if (auto* ring = ChildComponent<engine::ui::Image>(indicator, 0)) ring->fillAmount = time * 0.1f;
    if (time > 0.0f) return;

    stack = 0;
    // The chain is shared, and so is its end: both cars lose the boost. Were only the player's
    // car to lose it, the two screens of a room (each with its own player's car) would race
    // the same track differently, and a replay would differ from the race it recorded.
    if (RaceCars* cars = RaceCars::Current()) {
        for (int i = 0; i < 2; ++i) cars->SetStackSpeed(i, 0.0f);
    }
    if (indicator) indicator->SetActive(false);
    isStartCD = false;
}
