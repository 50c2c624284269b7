#include "game/ui/toggle_card.h"

#include "engine/core/game_object.h"
#include "game/ui/card_slider.h"

using namespace engine;

void ToggleCard::Start() {
    toggle = GetComponent<ui::Toggle>();
    slider_ = gameObject().GetComponentInParent<CardSlider>();
    ui::Toggle* own = toggle.Get();
    CardSlider* carousel = slider_.Get();
    if (!own || !carousel) return;

    const Ref<ToggleCard> self(this);
    own->onValueChanged.AddListener([self](bool isOn) {
        if (!isOn || !self) return;
        if (CardSlider* s = self->slider_.Get()) s->OpenCard(self->transform());
    });
    carousel->onCardChange.AddListener([self](Transform& card) {
        if (!self || &card != &self->transform()) return;
        if (ui::Toggle* t = self->toggle.Get()) t->SetIsOn(true);
    });
    // The card selected before any change (the container's last child) shows as selected too.
    const GameObject* content = carousel->content.Get();
    const Transform* cards = content ? &content->transform() : nullptr;
    if (cards && cards->childCount() > 0 && cards->GetChild(cards->childCount() - 1) == &transform()) own->SetIsOn(true);
}
