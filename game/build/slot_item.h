#pragma once

#include "engine/core/component.h"

// One supply slot: the catalogue index it offers.
class SlotItem : public engine::Component {
public:
    // Catalogue index on offer.
    int idItem = 0;

    // Slot button: starts placing the offered piece.
    void OnClickUseItem();
};
