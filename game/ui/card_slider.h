#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/event.h"
#include "engine/ui/slider.h"
#include "game/ui/item_ui.h"

// A carousel of cards: the selected card sits in the middle at full size and its neighbours
// step away to both sides, each smaller than the one before.
//
// Cards are numbered by their place in the row, 0 at the far left. With n cards and card c
// selected, the container keeps its children in this order: cards n-1 down to c+1 (the right
// group, farthest first), cards 0 up to c-1 (the left group, farthest first), then card c last,
// so that it is drawn above all others. A container filled for selection 0 therefore holds the
// cards in reverse row order.
class CardSlider : public engine::Component {
public:
    // The container; its children are the cards.
    engine::Ref<engine::GameObject> content;
    // Distance unit between neighbouring cards, in the container's local units.
    float space = 200.0f;
    // Each card away from the middle is this factor smaller than the one before.
    float sizePrevious = 0.8f;
    // Smallest scale a card gets.
    float minSizePrevious = 0.1f;
    // Largest scale a card gets.
    float maxSizePrevious = 1.0f;
    // Raised with the selected card after every change of selection.
    engine::ui::Event<engine::Transform&> onCardChange;
    // Number of cards at the last layout.
    int length = 0;
    // Child positions of the farthest left card and the nearest right card at the last layout.
    int indexLeft = 0;
    int indexRight = 0;
    // The selected card's place in the row.
    int indexCard = 0;
    // Animation targets of the running move.
    std::vector<ItemUI> itemUIs;
    // A move is being animated.
    bool isAnim = false;
    // Animation progress, 0 to 1.
    float timeAnim = 0.0f;
    // Animation progress per second.
    float speed = 1.0f;
    // Optional step buttons and index slider.
    engine::Ref<engine::ui::Button> buttonPrevious;
    engine::Ref<engine::ui::Button> buttonNext;
    engine::Ref<engine::ui::Slider> slider;

    void Start() override;
    void LateUpdate() override;

    int CardIndex() const { return indexCard; }
    void SetCardIndex(int value) { SetCardIndex(value, false); }
    // Selects card value (ignored outside 0..n-1), animated or at once, and raises onCardChange.
    void SetCardIndex(int value, bool anim);
    // Number of cards in the container.
    int CardLength() const;

    // Lays every card out at once; a running move ends where it is replaced.
    void Sort();
    // Lays every card out over the next frames.
    void SortAnim();
    // Selects the given card, animated; nothing for a card outside the container or the
    // selected one.
    void OpenCard(engine::Transform& cardTransform);
    // Slider value := selection, slider maximum := n - 1.
    void UpdateSlider();
    // Forgets the selection (for a container about to be refilled); nothing else changes.
    void ResetCardIndex() { indexCard = 0; }

private:
    struct Placement {
        engine::Transform* card;
        engine::Vector3 localPosition;
        engine::Vector3 localScale;
    };
    // The layout for the current selection: the selected card, then the left group nearest to
    // farthest, then the right group nearest to farthest.
    std::vector<Placement> Layout();
    void OnSliderValueChanged(float value);

    // Set while UpdateSlider moves the slider, so its own change is not taken as a new choice.
    bool updatingSlider_ = false;
};
