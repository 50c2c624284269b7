#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace engine {
namespace {

std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}

}  // namespace

MeshRenderer::MeshRenderer() { Registry().push_back(this); }

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh_, std::shared_ptr<Material> material_) : MeshRenderer() {
    mesh = std::move(mesh_);
    if (material_) sharedMaterials.push_back(std::move(material_));
}

MeshRenderer::~MeshRenderer() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    if (!ownsMaterials_) {
        for (auto& m : sharedMaterials) {
            if (m) m = m->Clone();
        }
        ownsMaterials_ = true;
    }
    return sharedMaterials;
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    sharedMaterials = std::move(list);
    ownsMaterials_ = true;
}

std::shared_ptr<Material> MeshRenderer::material() {
    const auto& list = materials();
    return list.empty() ? nullptr : list.front();
}

Bounds MeshRenderer::worldBounds() const {
    Bounds world;
    if (!mesh || mesh->vertexCount() == 0) {
        world.center = transform().position();
        return world;
    }
    const Matrix4x4 toWorld = transform().localToWorldMatrix();
    const Vector3 lo = mesh->bounds().min(), hi = mesh->bounds().max();
    bool first = true;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const Vector3 p = toWorld.MultiplyPoint3x4(local);
        if (first) {
            world = Bounds::FromMinMax(p, p);
            first = false;
        } else {
            world.Encapsulate(p);
        }
    }
    return world;
}

}  // namespace engine
