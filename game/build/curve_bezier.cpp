#include "game/build/curve_bezier.h"

#include "engine/core/game_object.h"
#include "game/build/lane_connectors.h"

using engine::GameObject;
using engine::Vector3;

namespace {

GameObject* ChildObject(const engine::Transform& parent, std::size_t index) {
    engine::Transform* child = parent.GetChild(index);
    return child ? &child->gameObject() : nullptr;
}

}  // namespace

GameObject* CurveBezier::FirstConnector() const { return ChildObject(transform(), 0); }
GameObject* CurveBezier::SecondConnector() const { return ChildObject(transform(), 1); }
GameObject* CurveBezier::ControlPoint() const { return ChildObject(transform(), 2); }

Vector3 CurveBezier::CalculateQuadraticBezierPoint(float t, const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    const float u = 1.0f - t;
    const float a = u * u;
    const float b = 2.0f * u * t;
    const float c = t * t;
    Vector3 result;
    result.x = a * p0.x + b * p1.x + c * p2.x;
    result.y = a * p0.y + b * p1.y + c * p2.y;
    result.z = a * p0.z + b * p1.z + c * p2.z;
    return result;
}

Vector3 CurveBezier::CalculateLinearBezierPoint(float t, const Vector3& p0, const Vector3& p1) {
    return p0 + (p1 - p0) * t;
}

void CurveBezier::CreatePosition() {
    GameObject* first = FirstConnector();
    GameObject* second = SecondConnector();
    GameObject* control = ControlPoint();
    if (!first || !second || !control) return;
    point0 = first->transform().position();
    point1 = second->transform().position();
    pointCurve = control->transform().position();
    DrawQuadraticCurve();
}

void CurveBezier::DrawQuadraticCurve() {
    const std::size_t n = positions.size();
    if (n == 0) return;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(n - 1);
        positions[j] = CalculateQuadraticBezierPoint(t, point0, pointCurve, point1);
    }
    positions[n - 1] = point1;
}

void CurveBezier::AddLineTrack() {
    LaneConnectors* path = LaneConnectors::Instance.Get();
    if (!path) return;
    if (GameObject* first = FirstConnector()) path->Add(*first);
    if (GameObject* second = SecondConnector()) path->Add(*second);
}

void CurveBezier::RemoveLineTrack() {
    LaneConnectors* path = LaneConnectors::Instance.Get();
    if (!path) return;
    for (GameObject* connector : {FirstConnector(), SecondConnector()}) {
        if (connector) path->Remove(*connector);
    }
}

GameObject* CurveBezier::ReturnOtherChild(const GameObject* value) const {
    GameObject* first = FirstConnector();
    GameObject* second = SecondConnector();
    if (value && value == first) return second;
    if (value && value == second) return first;
    return nullptr;
}
