#include "game/race/race_cars.h"

RaceCars* RaceCars::Current() {
    const auto alive = owner_.lock();
    return alive && *alive ? current_ : nullptr;
}

void RaceCars::MakeCurrent(const engine::Object& owner) {
    current_ = this;
    owner_ = owner.AliveToken();
}
