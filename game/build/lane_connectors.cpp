#include "game/build/lane_connectors.h"

#include <algorithm>

#include "engine/core/game_object.h"

void LaneConnectors::Awake() { Instance = this; }

void LaneConnectors::Add(engine::GameObject& connector) { lineTransform.emplace_back(&connector); }

void LaneConnectors::Remove(const engine::GameObject& connector) {
    const auto it = std::find_if(lineTransform.begin(), lineTransform.end(),
                                 [&](const engine::Ref<engine::GameObject>& entry) { return entry.Get() == &connector; });
    if (it != lineTransform.end()) lineTransform.erase(it);
}
