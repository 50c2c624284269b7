#pragma once

#include <limits>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "game/build/curve_bezier.h"
#include "game/build/set_line_track.h"

// The lane walk as a plain scan of every registered connector on every step, the form the
// game used before its look-up of nearby connectors: the reference that look-up must match.
namespace reference_lane_walk {

inline const engine::Transform* Owner(const engine::GameObject& connector) {
    const engine::Transform* parent = connector.transform().parent();
    return parent ? parent->parent() : nullptr;
}

inline CurveBezier* Curve(const engine::GameObject& connector) {
    const engine::Transform* parent = connector.transform().parent();
    return parent ? parent->gameObject().GetComponent<CurveBezier>() : nullptr;
}

inline engine::GameObject* Nearest(SetLineTrack& path, engine::GameObject* value) {
    float best = std::numeric_limits<float>::infinity();
    engine::GameObject* found = nullptr;
    const engine::Vector3 from = value->transform().position();
    for (const auto& entry : path.lineTransform) {
        engine::GameObject* c = entry.Get();
        if (!c) continue;
        CurveBezier* curve = Curve(*c);
        if (!curve || curve->IsReadyOnLineTrack()) continue;
        const float d = engine::Vector3::Distance(from, c->transform().position());
        if (d < best && c != value && Owner(*c) != Owner(*value)) {
            best = d;
            found = c;
        }
    }
    if (found) Curve(*found)->SetReadyOnLineTrack(true);
    return found;
}

inline std::vector<engine::Vector3> Lane(SetLineTrack& path, int startvalue) {
    std::vector<engine::Vector3> points;
    engine::GameObject* at = static_cast<std::size_t>(startvalue) < path.lineTransform.size()
                                 ? path.lineTransform[static_cast<std::size_t>(startvalue)].Get()
                                 : nullptr;
    const std::size_t childCount = path.transform().childCount();
    for (std::size_t step = 0; at && childCount > 0 && step < childCount - 1; ++step) {
        engine::GameObject* next = Nearest(path, at);
        if (!next) continue;
        CurveBezier* curve = Curve(*next);
        points.insert(points.end(), curve->positions.begin(), curve->positions.end());
        at = curve->ReturnOtherChild(next);
    }
    return points;
}

// Both lanes walked afresh over the registered connectors: every curve is set free first, so
// this can run after the game's own walk, and leaves the curves taken as that walk does.
inline std::pair<std::vector<engine::Vector3>, std::vector<engine::Vector3>> Lanes(SetLineTrack& path) {
    for (const auto& entry : path.lineTransform) {
        if (engine::GameObject* c = entry.Get()) {
            if (CurveBezier* curve = Curve(*c)) curve->SetReadyOnLineTrack(false);
        }
    }
    std::vector<engine::Vector3> lane0 = Lane(path, 0);
    std::vector<engine::Vector3> lane1 = Lane(path, 1);
    return {std::move(lane0), std::move(lane1)};
}

}  // namespace reference_lane_walk
