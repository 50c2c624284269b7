#include "engine/render/mesh.h"

#include <stdexcept>


namespace engine {

Mesh::Mesh() = default;
Mesh::Mesh(std::string name_) : name(std::move(name_)) {}
Mesh::~Mesh() = default;

void Mesh::SetGpu(std::shared_ptr<GpuData> data) { gpu_ = std::move(data); }

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    RecalculateBounds();
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    ++version_;
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(static_cast<std::size_t>(count < 1 ? 1 : count));
    ++version_;
}

void Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::out_of_range("Mesh::SetTriangles: no such sub-mesh");
    if (triangles.size() % 3 != 0) throw std::invalid_argument("Mesh::SetTriangles: index count is not a multiple of 3");
    for (std::uint32_t index : triangles) {
        if (index >= vertices_.size()) throw std::invalid_argument("Mesh::SetTriangles: index past the last vertex");
    }
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    ++version_;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::out_of_range("Mesh::GetTriangles: no such sub-mesh");
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

std::vector<std::uint32_t> Mesh::triangles() const {
    std::vector<std::uint32_t> all;
    for (const auto& list : subMeshes_) all.insert(all.end(), list.begin(), list.end());
    return all;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size());
    for (const auto& list : subMeshes_) {
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            const Vector3& a = vertices_[list[i]];
            const Vector3& b = vertices_[list[i + 1]];
            const Vector3& c = vertices_[list[i + 2]];
            // Clockwise front faces in a left-handed world: this cross product points out of
            // the front, and its length is twice the area, which weighs big faces more.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            sums[list[i]] += face;
            sums[list[i + 1]] += face;
            sums[list[i + 2]] += face;
        }
    }
    for (Vector3& n : sums) {
        n = n.normalized();
        if (n == Vector3::zero()) n = Vector3::up();
    }
    normals_ = std::move(sums);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    ++version_;
}

}  // namespace engine
