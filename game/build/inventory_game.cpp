#include "game/build/inventory_game.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/math/mathf.h"
#include "engine/services/device.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/build/placement_undo.h"
#include "game/build/remove_track.h"
#include "game/build/room_events.h"
#include "game/build/slot_item.h"
#include "game/build/track_object.h"
#include "game/shell/game_manager.h"

using engine::Random;

void InventoryGame::Awake() { Instance = this; }

void InventoryGame::Start() {
    const GameManager* app = GameManager::Instance.Get();
    const bool loading = app && !app->saveDict.is_null() && !app->saveDict.empty();
    if (!isOnline && !loading) SpawnRandomItem();
    RefreshCounter();
}

const TrackTemplate* InventoryGame::Template(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= trackObject.size()) return nullptr;
    return trackObject[static_cast<std::size_t>(id)];
}

void InventoryGame::Offer(int slot, int index) {
    engine::Transform* child = transform().GetChild(static_cast<std::size_t>(slot));
    if (!child) return;
    if (auto* item = child->gameObject().GetComponent<SlotItem>()) item->idItem = index;
    const TrackTemplate* entry = Template(index);
    if (auto* picture = child->gameObject().GetComponent<engine::ui::Image>(); picture && entry) picture->sprite = entry->img;
}

std::array<int, 3> InventoryGame::DrawOffer() {
    const int a = Random::Range(0, 2);
    const int b = Random::Range(2, 5);
    const int c = Random::Range(5, 11);
    return {a, b, c};
}

void InventoryGame::SpawnRandomItem() {
    randomItemsIndex = DrawOffer();
    for (int slot = 0; slot < 3; ++slot) Offer(slot, randomItemsIndex[static_cast<std::size_t>(slot)]);
}

void InventoryGame::SetItemActive(int i, int j, int k) {
    i = engine::Mathf::Clamp(i, 0, 1);
    j = engine::Mathf::Clamp(j, 2, 4);
    k = engine::Mathf::Clamp(k, 5, 10);
    Offer(0, i);
    Offer(1, j);
    Offer(2, k);
    randomItemsIndex = {i, j, k};
}

void InventoryGame::OnClickSpawnRandomItem() {
    if (randomLength > 0) {
        if (isOnline) {
            // The room answers with the new offer and the reduction.
            RoomEvents::Current().Emit("randomItem");
        } else {
            SpawnRandomItem();
            randomLength -= 1;
            RefreshCounter();
            if (PlacementUndo* undo = PlacementUndo::Instance.Get()) undo->Forget();
        }
    }
    engine::Haptics::Play(engine::Haptics::Impulse::Heavy);
}

void InventoryGame::ReduceStackRandom(int value) {
    randomLength -= value;
    RefreshCounter();
}

void InventoryGame::SetRandomLength(int value) {
    randomLength = value;
    RefreshCounter();
}

void InventoryGame::RefreshCounter() {
    engine::ui::Button* button = btnRandom.Get();
    engine::Transform* label = button ? button->transform().GetChild(0) : nullptr;
    if (auto* text = label ? label->gameObject().GetComponent<engine::ui::Text>() : nullptr) text->text = std::to_string(randomLength) + "/10";
}

void InventoryGame::InteractableButton(bool value) {
    for (std::size_t slot = 0; slot < 3; ++slot) {
        engine::Transform* child = transform().GetChild(slot);
        if (auto* button = child ? child->gameObject().GetComponent<engine::ui::Button>() : nullptr) button->interactable = value;
    }
    if (engine::ui::Button* button = btnRandom.Get()) button->interactable = value;
    if (engine::ui::Toggle* toggle = btnRemove.Get()) toggle->interactable = value;
    if (!isOnline) {
        engine::Transform* parent = transform().parent();
        if (engine::Transform* fourth = parent ? parent->GetChild(3) : nullptr) fourth->gameObject().SetActive(value);
    }
}

RemoveTrack* InventoryGame::GetRemoveTrack() const {
    engine::ui::Toggle* toggle = btnRemove.Get();
    return toggle ? toggle->GetComponent<RemoveTrack>() : nullptr;
}
