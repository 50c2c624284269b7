#pragma once

namespace engine {

// The engine's clocks, read by game code. Scaled values stop while timeScale is 0.
class Time {
public:
    // Scaled seconds of the current frame; inside FixedUpdate and contact callbacks this is
    // the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    // The fixed physics step: 0.02 s of scaled time.
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    // Scaled seconds since the engine started.
    static double time();
    static double unscaledTime();
    // Scaled seconds at the current fixed step.
    static double fixedTime();
    static long long frameCount();
    // True while fixed steps and their contact callbacks are running.
    static bool inFixedTimeStep();
};

}  // namespace engine
