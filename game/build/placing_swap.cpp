#include "game/build/placing_swap.h"

#include "engine/core/game_object.h"
#include "game/build/item_build.h"

void PlacingSwap::LateUpdate() {
    const ItemBuild* controller = ItemBuild::Instance.Get();
    engine::GameObject* row = idleControls.Get();
    if (!row) return;
    const bool idle = !controller || !controller->isBuild();
    if (row->activeSelf() != idle) row->SetActive(idle);
}
