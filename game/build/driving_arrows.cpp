#include "game/build/driving_arrows.h"

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_renderer.h"
#include "game/build/curve_bezier.h"
#include "game/build/gates.h"
#include "game/build/grid_build.h"
#include "game/build/track_join.h"

using engine::Vector3;

namespace {

// Chevrons float this far over the road, clear of its surface and stripes.
constexpr float kLift = 0.012f;

// A curve's three points in the frame of piece.
bool CurvePoints(const CurveBezier& curve, const engine::Transform& piece, Vector3 (&points)[3]) {
    const engine::GameObject* parts[3] = {curve.FirstConnector(), curve.ControlPoint(), curve.SecondConnector()};
    for (int i = 0; i < 3; ++i) {
        if (!parts[i]) return false;
        points[i] = piece.InverseTransformPoint(parts[i]->transform().position());
    }
    return true;
}

// The preview copy has lost its first child (the road's collider), so its lanes are found by
// name rather than by place.
const CurveBezier* Lane(const engine::Transform& piece, int lane) {
    const engine::Transform* lanes = piece.Find("Lanes");
    const engine::Transform* curve = lanes ? lanes->GetChild(static_cast<std::size_t>(lane)) : nullptr;
    return curve ? curve->gameObject().GetComponent<CurveBezier>() : nullptr;
}

}  // namespace

bool DrivingArrows::MiddleOfRoad(float t, Vector3& point, Vector3& direction) const {
    const CurveBezier* lanes[2] = {Lane(transform(), 0), Lane(transform(), 1)};
    if (!lanes[0] || !lanes[1]) return false;
    Vector3 a[3], b[3];
    if (!CurvePoints(*lanes[0], transform(), a) || !CurvePoints(*lanes[1], transform(), b)) return false;
    Vector3 mid[3];
    for (int i = 0; i < 3; ++i) mid[i] = (a[i] + b[i]) * 0.5f;
    point = CurveBezier::CalculateQuadraticBezierPoint(t, mid[0], mid[1], mid[2]);
    // The curve's derivative: 2(1-t)(p1-p0) + 2t(p2-p1).
    direction = (mid[1] - mid[0]) * (2.0f * (1.0f - t)) + (mid[2] - mid[1]) * (2.0f * t);
    return direction.sqrMagnitude() > 1e-12f;
}

void DrivingArrows::Start() {
    for (int i = 0; i < kCount; ++i) {
        engine::GameObject& chevron = engine::GameObject::Create("DrivingArrow" + std::to_string(i), &transform());
        auto& renderer = chevron.AddComponent<engine::MeshRenderer>();
        renderer.mesh = mesh;
        renderer.sharedMaterials = {material};
        renderer.castShadows = false;
        chevrons_.emplace_back(&chevron);
    }
    LateUpdate();
    Place();
}

void DrivingArrows::LateUpdate() {
    // The cars come in where the track laid so far breaks off; with no such end (nothing
    // laid yet, or a track already whole), from the start gate's side.
    const StartGate* gate = StartGate::Instance.Get();
    const GridBuild* grid = GridBuild::Instance.Get();
    const TrackJoin* join = grid ? grid->GetComponent<TrackJoin>() : nullptr;
    const CurveBezier* lane = Lane(transform(), 0);
    const engine::GameObject* first = lane ? lane->FirstConnector() : nullptr;
    const engine::GameObject* second = lane ? lane->SecondConnector() : nullptr;
    const bool fromBreak = join && !join->joined;
    if ((!fromBreak && !gate) || !first || !second) return;
    const Vector3 from = fromBreak ? join->breakPoint : gate->transform().position();
    const bool reversed = Vector3::Distance(second->transform().position(), from) < Vector3::Distance(first->transform().position(), from);
    if (reversed == reversed_) return;
    reversed_ = reversed;
    Place();
}

void DrivingArrows::Place() {
    for (int i = 0; i < static_cast<int>(chevrons_.size()); ++i) {
        engine::GameObject* chevron = chevrons_[static_cast<std::size_t>(i)].Get();
        if (!chevron) continue;
        const float share = (static_cast<float>(i) + 1.0f) / (kCount + 1.0f);
        Vector3 point, direction;
        if (!MiddleOfRoad(reversed_ ? 1.0f - share : share, point, direction)) continue;
        if (reversed_) direction = direction * -1.0f;
        chevron->transform().SetLocalPosition(point + Vector3(0.0f, kLift, 0.0f));
        chevron->transform().SetLocalRotation(engine::Quaternion::LookRotation(direction));
    }
}
