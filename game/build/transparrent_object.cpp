#include "game/build/transparrent_object.h"

#include "engine/core/game_object.h"
#include "game/build/item_build.h"

void TransparrentObject::IsTransparrentObject(bool active) {
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) return;
    if (!active) {
        renderer->materials = materialsObject;
        return;
    }
    // The see-through look belongs to the placement controller; without one there is none.
    if (ItemBuild* controller = ItemBuild::Instance.Get()) renderer->materials = controller->transparrentMaterial;
}
