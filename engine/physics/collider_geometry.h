#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

// What the physics world builds a collider's shape from, in the object's local space before
// scale.
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Mesh, ConvexMesh };
    Kind kind = Kind::Box;
    // Shape centre (box and sphere).
    Vector3 center;
    // Full box size.
    Vector3 size;
    // Sphere radius.
    float radius = 0.0f;
    // Mesh vertices and triangle corner indices (mesh kinds); owned by the collider.
    const std::vector<Vector3>* vertices = nullptr;
    const std::vector<std::uint32_t>* triangles = nullptr;
    // Changes whenever the mesh is replaced.
    std::uint64_t meshVersion = 0;
    // Triangle mesh that takes contacts on the front of its triangles only.
    bool oneSided = false;
};

}  // namespace engine
