#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/bounds.h"

namespace engine {

// Triangles to draw: per-vertex positions, normals, texture coordinates and (optional)
// colours, and one index list per sub-mesh (each sub-mesh takes the renderer's material of
// the same index). Front faces wind clockwise as seen by the camera.
//
// A mesh is plain data and works with no graphics context; the GPU copy is made on the first
// draw and refreshed on the first draw after any change.
class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Shown in logs.
    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    std::size_t vertexCount() const { return vertices_.size(); }

    // Setting the positions recomputes the bounds. Normals, uv and colours are used only
    // when they hold one entry per vertex.
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetUV(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> colors);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Indices into the vertices, three per triangle. Throws std::invalid_argument when the
    // count is not a multiple of three or an index is out of range (a bad index would read
    // outside the vertex buffer on the GPU).
    void SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0);
    const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
    // Every sub-mesh's indices, in order.
    std::vector<std::uint32_t> triangles() const;

    // Smooth normals: the area-weighted face normals of the triangles that share a vertex.
    // Vertices used by no triangle get (0, 1, 0).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // Drops everything.
    void Clear();

    // Bumped by every change; the GPU copy remembers the version it holds.
    std::uint64_t version() const { return version_; }

    // The GPU copy, made and released by the renderer's code (gl_objects); null until the
    // first draw. Shared ownership lets this side hold it without knowing the GPU's types.
    struct GpuData;
    GpuData* gpu() const { return gpu_.get(); }
    void SetGpu(std::shared_ptr<GpuData> data);

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_{1};
    Bounds bounds_;
    std::uint64_t version_ = 1;
    std::shared_ptr<GpuData> gpu_;
};

}  // namespace engine
