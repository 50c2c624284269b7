#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

// Statistics of the player's car: the race clock, speed samples every 0.2 s, and the texts
// of the results panel. Sits on the race interface beside ControlGameUI.
//
// Displayed units: world units times 10, 4 and 4.5 (180 in all), shown as m/s and m.
class PlayerCarStatus : public engine::Component {
public:
    // The running time counter on the race display.
    engine::Ref<engine::ui::Text> textCountTime;
    // Results panel: place, top speed, stacks, average speed, distance, total time, gap. The
    // speed, distance and time texts hold their caption; the results are appended to it.
    engine::Ref<engine::ui::Text> text1st;
    engine::Ref<engine::ui::Text> textMaxSpeed;
    engine::Ref<engine::ui::Text> textStackGet;
    engine::Ref<engine::ui::Text> textAverageSpeed;
    engine::Ref<engine::ui::Text> textDistance;
    engine::Ref<engine::ui::Text> textTotalTime;
    engine::Ref<engine::ui::Text> textDistanceTwoPlayer;
    // Speed samples of the player's car, in displayed units.
    std::vector<float> speeds;
    // Largest sample so far.
    float maxSpeed = 0.0f;
    // The clock runs and samples are taken.
    bool isCountTime = false;
    // Race time in seconds.
    float time = 0.0f;
    // Seconds since the last speed sample.
    float timeUpdateSpeed = 0.0f;
    // Distance shown on the results panel, displayed units.
    float distance = 0.0f;
    // The player's car reached the finish first; set by the finish gate.
    bool playerFirst = false;
    // Gap between the cars when the first one arrived, world units; set by the finish gate.
    float finishGap = 0.0f;
    // A car has reached the finish; set by the finish gate.
    bool anyArrived = false;
    // The fail-safe took the player's car, or the other car, out of the race; set by the
    // finish gate.
    bool playerOut = false;
    bool otherOut = false;

    float MaxSpeed() const { return maxSpeed; }
    // Only ever raises the top speed.
    void SetMaxSpeed(float value);
    float TotalTime() const { return time; }
    // Also rewrites the time counter.
    void SetTotalTime(float value);

    void FixedUpdate() override;
    // Samples the player's car after the cars have driven the step.
    int FixedUpdateOrder() const override { return 1; }

    // Fills in the results panel once, and stops the clock.
    void CompletePanel();
    void AddToListSpeed(float value);
    // Mean of the samples; 0 when there is none.
    float GetAverageSpeed() const;

    // World units (per second) to displayed metres (per second).
    static float ToDisplayed(float worldUnits);
};
