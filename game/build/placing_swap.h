#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class ShowAndHide;

// While a piece is in hand the supply row makes way for the placement controls, which the
// placement controller shows: the supply row shows exactly while no piece is in hand. Its
// controls are switched off while a piece is placed anyway, and a phone screen has room at
// its foot for one of the two rows only.
class PlacingSwap : public engine::Component {
public:
    // Shows the supply row (the slots, re-roll, remove tool and race start) and hides the
    // placement controls, or the other way round.
    engine::Ref<ShowAndHide> supplyRow;

    void LateUpdate() override;
};
