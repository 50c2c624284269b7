#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

// A triangle mesh in the object's local space. As a static collider (or a trigger) it is used
// triangle by triangle; a convex one is wrapped in its hull, which is what a dynamic body
// needs to collide with other meshes.
class MeshCollider : public Collider {
public:
    // Use the convex hull of the vertices instead of the triangles.
    bool convex = false;
    // Solid from the front only: a contact on the back of a triangle is dropped. The front is
    // the side that cross(b - a, c - a) points to for a triangle a, b, c. Where two open
    // surfaces meet at a crest, a ball coming up one of them touches the other's edge from
    // behind; kept, that contact stays in place and holds the ball back once it is over the
    // top. Ray casts still hit both sides.
    bool oneSided = false;

    // Replaces the mesh. Triangles are index triples into vertices; an incomplete last
    // triple and triangles with an index out of range are dropped (with a log line).
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> triangleIndices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }

    Bounds bounds() const override;
    Geometry geometry() const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<std::uint32_t> triangles_;
    // Local box around the vertices that triangles use.
    Vector3 localMin_;
    Vector3 localMax_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
