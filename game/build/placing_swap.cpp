#include "game/build/placing_swap.h"

#include "game/build/item_build.h"
#include "game/build/show_and_hide.h"

void PlacingSwap::LateUpdate() {
    const ItemBuild* controller = ItemBuild::Instance.Get();
    ShowAndHide* row = supplyRow.Get();
    if (!row) return;
    const bool idle = !controller || !controller->isBuild();
    if (row->isShow() == idle) return;
    if (idle) row->OnButtonShowObjects();
    else row->OnButtonHideObjects();
}
