#include "game/race/player_car_status.h"

#include <cmath>
#include <cstdlib>

#include "codec/number_text/number_text.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/race/car_ai.h"
#include "game/race/stack_increase_speed.h"
#include "game/race/start_point.h"
#include "game/shell/game_manager.h"

namespace {

constexpr float kSampleInterval = 0.2f;
constexpr const char* kCouldNotFinish = "Could not finish";

void SetText(const engine::Ref<engine::ui::Text>& ref, const std::string& value) {
    if (engine::ui::Text* text = ref.Get()) text->text = value;
}

void AppendText(const engine::Ref<engine::ui::Text>& ref, const std::string& value) {
    if (engine::ui::Text* text = ref.Get()) text->text += value;
}

}  // namespace

float PlayerCarStatus::ToDisplayed(float worldUnits) { return worldUnits * 10.0f * 4.0f * 4.5f; }

void PlayerCarStatus::SetMaxSpeed(float value) {
    if (value > maxSpeed) maxSpeed = value;
}

void PlayerCarStatus::SetTotalTime(float value) {
    time = value;
    SetText(textCountTime, codec::FormatFixed(time, 1) + "s");
}

void PlayerCarStatus::FixedUpdate() {
    if (!isCountTime) return;
    const float dt = engine::Time::fixedDeltaTime();
    SetTotalTime(time + dt);
    timeUpdateSpeed += dt;
    if (timeUpdateSpeed > kSampleInterval) {
        const StartPoint* start = StartPoint::Instance.Get();
        if (const CarAI* mine = start ? start->GetPlayer() : nullptr) AddToListSpeed(ToDisplayed(mine->getCurSpeed()));
        timeUpdateSpeed = 0.0f;
    }
}

void PlayerCarStatus::AddToListSpeed(float value) {
    speeds.push_back(value);
    SetMaxSpeed(value);
}

float PlayerCarStatus::GetAverageSpeed() const {
    // A race shorter than one sample interval has no sample: show 0 rather than no number.
    if (speeds.empty()) return 0.0f;
    float sum = 0.0f;
    for (const float sample : speeds) sum += sample;
    return sum / static_cast<float>(speeds.size());
}

void PlayerCarStatus::CompletePanel() {
    if (!isCountTime) return;

    const StackIncreaseSpeed* stacks = StackIncreaseSpeed::Instance.Get();
    const GameManager* app = GameManager::Instance.Get();
    const int width = app ? app->CurrentXZ() : 0;
    const int height = app ? app->CurrentY() : 0;
    SetText(textStackGet, std::to_string(stacks ? stacks->totalStackGet : 0) + "/" +
                              std::to_string(height * (width * width / 50)));

    AppendText(textMaxSpeed, " " + codec::FormatFixed(maxSpeed, 1) + "m/s");
    const float average = GetAverageSpeed();
    AppendText(textAverageSpeed, " " + codec::FormatFixed(average, 1) + "m/s");
    distance = average * time;
    AppendText(textDistance, " " + codec::FormatFixed(distance, 1) + "m");
    AppendText(textTotalTime, " " + codec::FormatFixed(time, 1) + "s");

    const std::string gap = codec::FormatFixed(ToDisplayed(finishGap), 1) + "m";
    // A car the fail-safe took out has its line say so: the place line for the player's
    // car, the gap line for the other one.
    if (playerOut) {
        SetText(text1st, kCouldNotFinish);
        SetText(textDistanceTwoPlayer, anyArrived ? "Distance 1st: +" + gap : std::string());
    } else if (playerFirst) {
        SetText(text1st, "1st");
        SetText(textDistanceTwoPlayer, otherOut ? std::string(kCouldNotFinish) : "Distance 2nd: -" + gap);
    } else {
        SetText(text1st, "2nd");
        SetText(textDistanceTwoPlayer, "Distance 1st: +" + gap);
    }

    isCountTime = false;
}
