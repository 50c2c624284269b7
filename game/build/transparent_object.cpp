#include "game/build/transparent_object.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "game/build/placement.h"

void TransparentObject::IsTransparentObject(bool active) {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    if (!active) {
        renderer->sharedMaterials = materialsObject;
        return;
    }
    // The see-through look belongs to the placement controller; without one there is none.
    if (const Placement* controller = Placement::Current()) renderer->sharedMaterials = controller->SeeThroughMaterials();
}
