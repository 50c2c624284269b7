#include "game/assets/piece_shapes.h"

#include <cmath>

#include "game/build/curve_bezier.h"

using engine::Vector3;

namespace {

// Right of a horizontal heading, in our left-handed world (heading +z: right is +x).
Vector3 RightOf(const Vector3& d) { return Vector3(d.z, 0.0f, -d.x); }

// Where the entry tangent line meets the exit tangent line (in x and z); the midpoint when
// they are parallel (straights and slopes).
Vector3 TangentMeet(const Vector3& a, const Vector3& da, const Vector3& b, const Vector3& db) {
    const float cross = da.x * db.z - da.z * db.x;
    const Vector3 mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    if (std::fabs(cross) < 1e-6f) return mid;
    const Vector3 ab = b - a;
    const float t = (ab.x * db.z - ab.z * db.x) / cross;
    return Vector3(a.x + da.x * t, mid.y, a.z + da.z * t);
}

Vector3 Normalized(const Vector3& v) {
    const float length = v.magnitude();
    return length > 0.0f ? v / length : Vector3::up();
}

void AddQuad(MeshData& mesh, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal) {
    const int base = static_cast<int>(mesh.vertices.size());
    for (const Vector3& v : {a, b, c, d}) {
        mesh.vertices.push_back(v);
        mesh.normals.push_back(normal);
    }
    for (int index : {0, 1, 2, 0, 2, 3}) mesh.indices.push_back(base + index);
}

}  // namespace

LaneCurveShape OffsetCurve(const PieceShape& shape, float s) {
    LaneCurveShape curve;
    curve.first = shape.entry + RightOf(shape.entryDir) * s;
    curve.second = shape.exit + RightOf(shape.exitDir) * s;
    curve.control = TangentMeet(curve.first, shape.entryDir, curve.second, shape.exitDir);
    return curve;
}

LaneCurveShape LaneCurve(const PieceShape& shape, int lane) { return OffsetCurve(shape, lane == 0 ? -kLaneOffset : kLaneOffset); }

MeshData RoadMesh(const PieceShape& shape) {
    const LaneCurveShape left = OffsetCurve(shape, -kRoadHalfWidth);
    const LaneCurveShape right = OffsetCurve(shape, kRoadHalfWidth);
    std::vector<Vector3> l;
    std::vector<Vector3> r;
    for (int j = 0; j <= kRoadRows; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(kRoadRows);
        l.push_back(CurveBezier::CalculateQuadraticBezierPoint(t, left.first, left.control, left.second));
        r.push_back(CurveBezier::CalculateQuadraticBezierPoint(t, right.first, right.control, right.second));
    }
    const Vector3 down(0.0f, -kRoadThickness, 0.0f);
    MeshData mesh;
    for (int j = 0; j < kRoadRows; ++j) {
        const Vector3 along = (l[j + 1] + r[j + 1]) - (l[j] + r[j]);
        const Vector3 across = r[j] - l[j];
        Vector3 up = Normalized(Vector3::Cross(along, across));
        if (up.y < 0.0f) up = -up;
        AddQuad(mesh, l[j], l[j + 1], r[j + 1], r[j], up);                                // top
        AddQuad(mesh, l[j] + down, r[j] + down, r[j + 1] + down, l[j + 1] + down, -up);  // bottom
        const Vector3 side = Normalized(Vector3::Cross(up, along));
        AddQuad(mesh, r[j], r[j + 1], r[j + 1] + down, r[j] + down, side);
        AddQuad(mesh, l[j], l[j] + down, l[j + 1] + down, l[j + 1], -side);
    }
    return mesh;
}

void AppendBox(MeshData& mesh, const Vector3& c, const Vector3& size) {
    const Vector3 h = size * 0.5f;
    auto p = [&](float sx, float sy, float sz) { return Vector3(c.x + sx * h.x, c.y + sy * h.y, c.z + sz * h.z); };
    AddQuad(mesh, p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), Vector3::up());
    AddQuad(mesh, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), Vector3::down());
    AddQuad(mesh, p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), Vector3::back());
    AddQuad(mesh, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), Vector3::forward());
    AddQuad(mesh, p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), Vector3::left());
    AddQuad(mesh, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), Vector3::right());
}

std::vector<Vector3> FootprintOffsets(SlotType kind) {
    switch (kind) {
        case SlotType::cell1: return {{0, 0, 0}};
        case SlotType::cell2: return {{0, 0, 0}, {0, 0, 1}};
        case SlotType::cell4: return {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}};
        case SlotType::cell4c: return {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
        case SlotType::cell2s: return {{0, 0, 0}, {0, 1, 0}};
    }
    return {};
}
