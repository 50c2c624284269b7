#include "game/race/car_progress.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/race/car_ai.h"
#include "game/race/end_point.h"

void CarProgress::Awake() {
    CarAI* car = GetComponent<CarAI>();
    if (!car) return;
    engine::Ref<CarProgress> self(this);
    car->respawned = [self] {
        if (CarProgress* live = self.Get()) live->Respawned();
    };
}

void CarProgress::FixedUpdate() {
    CarAI* car = GetComponent<CarAI>();
    if (!car || car->IsStop() || isOut) return;
    const std::vector<engine::Vector3>& lane = car->listTarget;
    const engine::Vector3 at = transform().position();
    int next = reached;
    const int last = std::min(static_cast<int>(lane.size()) - 1, reached + kLookAhead);
    for (int i = reached + 1; i <= last; ++i) {
        if (engine::Vector3::Distance(at, lane[static_cast<std::size_t>(i)]) < kReach) next = i;
    }
    if (next > reached) {
        reached = next;
        secondsWithoutProgress = 0.0f;
        if (reached > furthest) {
            furthest = reached;
            respawnsWithoutProgress = 0;
        }
        return;
    }
    secondsWithoutProgress += engine::Time::fixedDeltaTime();
    if (secondsWithoutProgress >= kSecondsAllowed) TakeOut();
}

void CarProgress::Respawned() {
    if (isOut) return;
    reached = -1;
    ++respawns;
    ++respawnsWithoutProgress;
    if (respawnsWithoutProgress >= kRespawnsAllowed) TakeOut();
}

void CarProgress::TakeOut() {
    if (isOut) return;
    isOut = true;
    CarAI* car = GetComponent<CarAI>();
    if (!car) return;
    car->StopParticleAudio();
    if (EndPoint* finish = EndPoint::Instance.Get()) finish->CarOut(*car);
}

CarProgress* CarProgress::Of(const CarAI* car) { return car ? car->GetComponent<CarProgress>() : nullptr; }

bool CarProgress::IsOut(const CarAI* car) {
    const CarProgress* progress = Of(car);
    return progress && progress->isOut;
}
