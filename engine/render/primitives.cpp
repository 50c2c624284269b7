#include "engine/render/primitives.h"

#include <algorithm>

namespace engine::primitives {
namespace {

struct Builder {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> triangles;

    // Corners a, b, c, d go round the square; uv (0,0), (1,0), (1,1), (0,1). The winding
    // is chosen so the front (clockwise as seen from outside) faces along normal.
    void AddSquare(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal,
                   const Vector2& uvMin = {0, 0}, const Vector2& uvMax = {1, 1}) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        normals.insert(normals.end(), 4, normal);
        uv.insert(uv.end(), {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}});
        const bool forward = Vector3::Dot(Vector3::Cross(b - a, c - a), normal) > 0.0f;
        if (forward) {
            triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        } else {
            triangles.insert(triangles.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
        }
    }

    std::shared_ptr<Mesh> Build(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uv));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Mesh> Cube() {
    Builder b;
    const float h = 0.5f;
    // +x, -x
    b.AddSquare({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, Vector3::right());
    b.AddSquare({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, Vector3::left());
    // +y, -y
    b.AddSquare({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, Vector3::up());
    b.AddSquare({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, Vector3::down());
    // +z, -z
    b.AddSquare({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, Vector3::forward());
    b.AddSquare({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, Vector3::back());
    return b.Build("Cube");
}

std::shared_ptr<Mesh> Quad() {
    Builder b;
    b.AddSquare({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vector3::back());
    return b.Build("Quad");
}

std::shared_ptr<Mesh> Plane(int cells) {
    cells = std::max(cells, 1);
    Builder b;
    const float step = 10.0f / static_cast<float>(cells);
    const float uvStep = 1.0f / static_cast<float>(cells);
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const float x0 = -5.0f + step * static_cast<float>(i), z0 = -5.0f + step * static_cast<float>(j);
            const Vector2 uvMin{uvStep * static_cast<float>(i), uvStep * static_cast<float>(j)};
            b.AddSquare({x0, 0, z0}, {x0 + step, 0, z0}, {x0 + step, 0, z0 + step}, {x0, 0, z0 + step}, Vector3::up(), uvMin,
                        uvMin + Vector2{uvStep, uvStep});
        }
    }
    return b.Build("Plane");
}

}  // namespace engine::primitives
