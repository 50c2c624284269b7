#include "engine/core/time.h"

#include "engine/core/runtime.h"

namespace engine {
namespace {
const Runtime::Clock* ClockOrNull() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? &runtime->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() {
    const auto* c = ClockOrNull();
    return c ? c->deltaTime : 0.0f;
}
float Time::unscaledDeltaTime() {
    const auto* c = ClockOrNull();
    return c ? c->unscaledDeltaTime : 0.0f;
}
float Time::fixedDeltaTime() { return Runtime::kFixedDeltaTime; }
float Time::timeScale() {
    const auto* c = ClockOrNull();
    return c ? c->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->clock().timeScale = scale < 0.0f ? 0.0f : scale;
}
double Time::time() {
    const auto* c = ClockOrNull();
    return c ? c->time : 0.0;
}
double Time::unscaledTime() {
    const auto* c = ClockOrNull();
    return c ? c->unscaledTime : 0.0;
}
double Time::fixedTime() {
    const auto* c = ClockOrNull();
    return c ? c->fixedTime : 0.0;
}
long long Time::frameCount() {
    const auto* c = ClockOrNull();
    return c ? c->frameCount : 0;
}
bool Time::inFixedTimeStep() {
    const auto* c = ClockOrNull();
    return c && c->inFixedStep;
}

}  // namespace engine
