#include "game/race/car_race_log.h"

#include <algorithm>

#include "codec/number_text/number_text.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/race/car_ai.h"
#include "game/race/player_car_status.h"

namespace {

// As the results panel samples the player's car.
constexpr float kSampleInterval = 0.2f;

}  // namespace

void CarRaceLog::Awake() {
    CarAI* car = GetComponent<CarAI>();
    if (!car) return;
    engine::Ref<CarRaceLog> self(this);
    car->collectedStack = [self] {
        if (CarRaceLog* live = self.Get()) ++live->stacks;
    };
}

void CarRaceLog::FixedUpdate() {
    const CarAI* car = GetComponent<CarAI>();
    if (!car || car->IsStop()) return;
    const float dt = engine::Time::fixedDeltaTime();
    seconds += dt;
    sinceSample_ += dt;
    if (sinceSample_ <= kSampleInterval) return;
    const float sample = PlayerCarStatus::ToDisplayed(car->getCurSpeed());
    topSpeed = std::max(topSpeed, sample);
    speedSum += sample;
    ++samples;
    sinceSample_ = 0.0f;
}

float CarRaceLog::AverageSpeed() const { return samples > 0 ? speedSum / static_cast<float>(samples) : 0.0f; }

std::string CarRaceLog::Line(bool arrived) const {
    return "time " + (arrived ? codec::FormatGeneral(seconds) : std::string("-")) + " top " + codec::FormatGeneral(topSpeed) +
           " average " + codec::FormatGeneral(AverageSpeed()) + " distance " + codec::FormatGeneral(AverageSpeed() * seconds) +
           " stacks " + std::to_string(stacks);
}
