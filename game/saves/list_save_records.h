#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Text;
}
class CardSlider;

// The record list: one entry per stored race record, newest first, on a card slider. Every
// 3 seconds the entries switch between the race distance and the grid size, size first.
class ListSaveRecords : public engine::Component {
public:
    // Seconds between two switches of the entries' second line.
    static constexpr float kSwitchSeconds = 3.0f;
    // Told when the record index was damaged or missing and was made again from the records' files.
    static constexpr const char* kRebuiltText = "The list of race records could not be read. It was made again from the records found.";

    engine::Ref<CardSlider> cardSlider;
    // Parent of the entries; it carries the scene loader the entries open the replay with.
    engine::Ref<engine::GameObject> content;
    // The entry template (ButtonIdRecord).
    const engine::Prefab* buttonOpenRecord = nullptr;
    // Names what the entries show: "Distance" or "Size".
    engine::Ref<engine::ui::Text> textinfo2;
    // Shown while there is no entry.
    engine::Ref<engine::GameObject> isEmpty;
    // Seconds since the last switch.
    float time = 0.0f;
    // The entries show the distance (true) or the size.
    bool showDistance = true;

    // Time runs again (a record save stops it), and the entries are made from the index.
    void Start() override;
    void FixedUpdate() override;
    // Shows the empty note once the last entry has gone, and lays the cards out again after
    // one removed itself.
    void LateUpdate() override;

    // Switches every entry between distance and size.
    void ChangeTextInfo();

private:
    // Entries at the last LateUpdate.
    std::size_t lastCount_ = 0;
};
