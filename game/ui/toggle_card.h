#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/toggle.h"

class CardSlider;

// Makes a card of a carousel selectable by tapping it, and shows the selected card as the one
// toggle that is on (with the cards in one toggle group), from the start on.
class ToggleCard : public engine::Component {
public:
    // The card's own toggle.
    engine::Ref<engine::ui::Toggle> toggle;

    void Start() override;

private:
    engine::Ref<CardSlider> slider_;
};
