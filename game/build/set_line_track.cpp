#include "game/build/set_line_track.h"

#include <limits>

#include "engine/core/game_object.h"
#include "game/build/curve_bezier.h"
#include "game/build/gates.h"
#include "game/build/track_object.h"

using engine::GameObject;
using engine::Vector3;

namespace {

const engine::Transform* Grandparent(const GameObject& connector) {
    const engine::Transform* parent = connector.transform().parent();
    return parent ? parent->parent() : nullptr;
}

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
    float best = std::numeric_limits<float>::infinity();
    GameObject* found = nullptr;
    const Vector3 from = value->transform().position();
    const engine::Transform* ownOwner = Grandparent(*value);
    for (const auto& entry : lineTransform) {
        GameObject* c = entry.Get();
        if (!c) continue;
        // Start connectors belong to no curve and are never candidates; taken curves neither.
        CurveBezier* curve = CurveOf(*c);
        if (!curve || curve->IsReadyOnLineTrack()) continue;
        const float d = Vector3::Distance(from, c->transform().position());
        if (d < best && c != value && Grandparent(*c) != ownOwner) {
            best = d;
            found = c;
        }
    }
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
    for (std::size_t step = 0; at && step < steps; ++step) {
        GameObject* next = FindShortestDistance(at);
        if (!next) continue;
        CurveBezier* curve = CurveOf(*next);
        points.insert(points.end(), curve->positions.begin(), curve->positions.end());
        at = curve->ReturnOtherChild(next);
    }
    if (StartGate* start = StartGate::Instance.Get()) start->SetLineTargetPlayer(startvalue, points);
    return points;
}
