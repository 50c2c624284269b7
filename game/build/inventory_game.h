#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

struct TrackTemplate;
class RemoveTrack;
namespace engine::ui {
class Button;
class Toggle;
}

// The supply: three pieces on offer, one from each group of the catalogue, drawn anew after
// every placement and on a re-roll. Its first three children are the slots 0, 1 and 2.
class InventoryGame : public engine::Component {
public:
    static inline engine::Ref<InventoryGame> Instance;

    // The piece catalogue; entries 0 to 10 are used.
    std::vector<const TrackTemplate*> trackObject;
    // Re-rolls left.
    int randomLength = 10;
    // Set in the online game scene.
    bool isOnline = false;
    // The re-roll button; its first child holds the counter text.
    engine::Ref<engine::ui::Button> btnRandom;
    // The remove tool's toggle (carries RemoveTrack); may be empty.
    engine::Ref<engine::ui::Toggle> btnRemove;
    // Catalogue indexes on offer, slot by slot.
    std::array<int, 3> randomItemsIndex{0, 0, 0};

    void Awake() override;
    void Start() override;

    // Draws a new three.
    void SpawnRandomItem();
    // Three catalogue indexes drawn as a new three is: one from each group.
    static std::array<int, 3> DrawOffer();
    // Offers catalogue pieces i, j, k (each clamped into its group).
    void SetItemActive(int i, int j, int k);
    // Re-roll button.
    void OnClickSpawnRandomItem();
    void ReduceStackRandom(int value);
    // Enables or disables the slots, the re-roll and the remove controls.
    void InteractableButton(bool value);
    int GetRandomLength() const { return randomLength; }
    void SetRandomLength(int value);
    RemoveTrack* GetRemoveTrack() const;

    // Catalogue entry id; null outside the catalogue.
    const TrackTemplate* Template(int id) const;

private:
    void Offer(int slot, int index);
    void RefreshCounter();
};
