#include "game/race/car_materials.h"

#include "engine/render/mesh_renderer.h"

void CarMaterials::SetColor(const engine::Color& color) {
    for (const auto& ref : body) {
        engine::MeshRenderer* renderer = ref.Get();
        if (!renderer) continue;
        // The renderer's own copies: other cars made from the same template stay as they are.
        std::vector<std::shared_ptr<engine::Material>> materials = renderer->materials();
        for (const auto& material : materials) {
            if (material && material->name.find(matkey) != std::string::npos) material->color = color;
        }
        renderer->SetMaterials(std::move(materials));
    }
}
