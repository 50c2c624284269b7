#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace engine {
class GameObject;
}
class CardSlider;

// The save list as a flat row of cards laid out by the card slider, oldest save first.
class ScrollContentSave : public engine::Component {
public:
    // Stored-setting key of the collection; set to GameUtils::SaveTrack on every rebuild.
    std::string saveKey = "saveTrack";
    engine::Ref<CardSlider> cardSlider;
    // Parent of the cards.
    engine::Ref<engine::GameObject> contentSave;
    // The SaveContentUI card template.
    const engine::Prefab* saveUI = nullptr;

    void Start() override;

    // Rebuilds the cards from the stored collection (also after a cloud download).
    void LoadSaveUI();
    // Orders the cards by save time, oldest first; equal times keep their order and cards
    // whose time does not read sort last.
    void SortSaveUI();
};
