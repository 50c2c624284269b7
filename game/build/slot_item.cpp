#include "game/build/slot_item.h"

#include "game/build/placement.h"

void SlotItem::OnClickUseItem() {
    if (Placement* controller = Placement::Current()) controller->ActiveItemBuild(idItem);
}
