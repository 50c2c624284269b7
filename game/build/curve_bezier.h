#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace engine {
class GameObject;
}

// One lane curve of a piece or of the finish gate: a quadratic Bezier curve from the first
// connector (first child) to the second connector (second child), bent by the control point
// (third child), sampled into a fixed number of points.
class CurveBezier : public engine::Component {
public:
    // World position of the first connector at the last sampling.
    engine::Vector3 point0;
    // World position of the second connector at the last sampling.
    engine::Vector3 point1;
    // World position of the control point at the last sampling.
    engine::Vector3 pointCurve;
    // Sample points from point0 to point1; the length is the sample count.
    std::vector<engine::Vector3> positions = std::vector<engine::Vector3>(10);

    bool IsReadyOnLineTrack() const { return isReadyOnLineTrack; }
    void SetReadyOnLineTrack(bool value) { isReadyOnLineTrack = value; }

    // Samples the curve from where its connectors and control point stand now.
    void CreatePosition();
    // Registers the first, then the second connector with the path builder.
    void AddLineTrack();
    // Removes the first occurrence of each connector from the registered list.
    void RemoveLineTrack();
    // The other connector of this curve; null for anything that is not one of them.
    engine::GameObject* ReturnOtherChild(const engine::GameObject* value) const;

    engine::GameObject* FirstConnector() const;
    engine::GameObject* SecondConnector() const;
    engine::GameObject* ControlPoint() const;

    // u = 1 - t; (u*u)*p0 + (2*u*t)*p1 + (t*t)*p2 in 32-bit floats, in that order.
    static engine::Vector3 CalculateQuadraticBezierPoint(float t, const engine::Vector3& p0, const engine::Vector3& p1,
                                                         const engine::Vector3& p2);
    static engine::Vector3 CalculateLinearBezierPoint(float t, const engine::Vector3& p0, const engine::Vector3& p1);

private:
    void DrawQuadraticCurve();

    // Taken by a lane walk; set once, never cleared.
    bool isReadyOnLineTrack = false;
};
