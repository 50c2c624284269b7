#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// Draws a mesh with the object's transform. Sub-mesh i takes materials[i]; sub-meshes past
// the last material take the last one. With no mesh or no material nothing is drawn.
class MeshRenderer : public Component {
public:
    MeshRenderer();
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    ~MeshRenderer() override;

    // The shape; may be shared by many renderers.
    std::shared_ptr<Mesh> mesh;
    // The looks, one per sub-mesh; shared with whoever else holds them.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    // Whether the object darkens what lies behind it from the light.
    bool castShadows = true;
    // Whether shadows fall on the object.
    bool receiveShadows = true;

    // The first material (null when there is none).
    std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
    void SetSharedMaterial(std::shared_ptr<Material> material) { sharedMaterials = {std::move(material)}; }

    // This renderer's own copies of its materials: made on first use by cloning the shared
    // ones, so changing them changes this renderer alone. Replaces sharedMaterials.
    const std::vector<std::shared_ptr<Material>>& materials();
    // Gives the renderer these materials (they become its own copies).
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first of materials().
    std::shared_ptr<Material> material();

    // The mesh's bounds moved into the world by the object's transform.
    Bounds worldBounds() const;

    // Every renderer alive, in creation order (the renderer filters the inactive ones).
    static const std::vector<MeshRenderer*>& All();

private:
    bool ownsMaterials_ = false;
};

}  // namespace engine
