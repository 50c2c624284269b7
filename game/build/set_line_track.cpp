#include "game/build/set_line_track.h"

#include "engine/core/game_object.h"
#include "game/build/curve_bezier.h"
#include "game/build/free_connectors.h"
#include "game/build/gates.h"
#include "game/build/track_object.h"

using engine::GameObject;
using engine::Vector3;

namespace {

CurveBezier* CurveOf(const GameObject& connector) {
    const engine::Transform* parent = connector.transform().parent();
    return parent ? parent->gameObject().GetComponent<CurveBezier>() : nullptr;
}

}  // namespace

void SetLineTrack::Awake() {
    LaneConnectors::Awake();
    Instance = this;
}

void SetLineTrack::SetLine() {
    lineChild0 = LineAdapter(0);
    lineChild1 = LineAdapter(1);
}

void SetLineTrack::ApplyAllTrackObjects() {
    for (std::size_t i = 0; i < transform().childCount(); ++i) {
        if (auto* piece = transform().GetChild(i)->gameObject().GetComponent<TrackObject>()) piece->ApplyLineTrack();
    }
}

GameObject* SetLineTrack::FindShortestDistance(GameObject* value) {
    if (!value) return nullptr;
    FreeConnectors free(lineTransform);
    return TakeNearest(free, *value);
}

GameObject* SetLineTrack::TakeNearest(FreeConnectors& free, GameObject& value) {
    GameObject* found = free.Nearest(value);
    if (found) CurveOf(*found)->SetReadyOnLineTrack(true);
    return found;
}

std::vector<Vector3> SetLineTrack::LineAdapter(int startvalue) {
    std::vector<Vector3> points;
    // Without its start connector the lane stays empty; the car then drives straight on.
    GameObject* at = (startvalue >= 0 && static_cast<std::size_t>(startvalue) < lineTransform.size())
                         ? lineTransform[static_cast<std::size_t>(startvalue)].Get()
                         : nullptr;
    const std::size_t childCount = transform().childCount();
    const std::size_t steps = childCount > 0 ? childCount - 1 : 0;
    // The connectors' positions are taken once for the whole walk: nothing moves while it runs.
    FreeConnectors free(lineTransform);
    for (std::size_t step = 0; at && step < steps; ++step) {
        GameObject* next = TakeNearest(free, *at);
        if (!next) continue;
        CurveBezier* curve = CurveOf(*next);
        points.insert(points.end(), curve->positions.begin(), curve->positions.end());
        at = curve->ReturnOtherChild(next);
    }
    if (StartGate* start = StartGate::Instance.Get()) start->SetLineTargetPlayer(startvalue, points);
    return points;
}
