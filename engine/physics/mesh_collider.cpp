#include "engine/physics/mesh_collider.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/services/log.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> triangleIndices) {
    std::vector<std::uint32_t> kept;
    kept.reserve(triangleIndices.size());
    std::size_t dropped = 0;
    const std::size_t whole = triangleIndices.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        const std::uint32_t a = triangleIndices[i], b = triangleIndices[i + 1], c = triangleIndices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
            ++dropped;
            continue;
        }
        kept.insert(kept.end(), {a, b, c});
    }
    if (dropped > 0 || whole != triangleIndices.size()) {
        Log::Info("MeshCollider " + name() + ": dropped " + std::to_string(dropped) +
                  " triangles with indices out of range and " + std::to_string(triangleIndices.size() - whole) +
                  " trailing indices");
    }

    localMin_ = localMax_ = Vector3::zero();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Vector3& v = vertices[kept[i]];
        localMin_ = i == 0 ? v : Vector3::Min(localMin_, v);
        localMax_ = i == 0 ? v : Vector3::Max(localMax_, v);
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(kept);
    ++version_;
}

Bounds MeshCollider::bounds() const {
    if (triangles_.empty()) return Bounds(transform().position(), Vector3::zero());
    const Transform& t = transform();
    Vector3 lo(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
    Vector3 hi(Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity);
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 local((corner & 1) ? localMax_.x : localMin_.x, (corner & 2) ? localMax_.y : localMin_.y,
                            (corner & 4) ? localMax_.z : localMin_.z);
        const Vector3 world = t.TransformPoint(local);
        lo = Vector3::Min(lo, world);
        hi = Vector3::Max(hi, world);
    }
    return Bounds::FromMinMax(lo, hi);
}

Collider::Geometry MeshCollider::geometry() const {
    Geometry g;
    g.kind = convex ? Geometry::Kind::ConvexMesh : Geometry::Kind::Mesh;
    g.vertices = &vertices_;
    g.triangles = &triangles_;
    g.meshVersion = version_;
    g.oneSided = oneSided && !convex;
    return g;
}

}  // namespace engine
