#include "game/build/slot_item.h"

#include "game/build/item_build.h"

void SlotItem::OnClickUseItem() {
    if (ItemBuild* controller = ItemBuild::Instance.Get()) controller->ActiveItemBuild(idItem);
}
