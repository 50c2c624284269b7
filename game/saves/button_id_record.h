#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
}

// One entry of the record list. Its first child shows the record's date, its second the
// distance ("{0:0}m"), its third the grid size ("WxH"); the second and third take turns.
class ButtonIdRecord : public engine::Component {
public:
    // The record's id.
    std::string nameRecord;
    // The entry's delete button; its label asks before the record goes.
    engine::Ref<engine::ui::Button> btnRemove;

    // Reads the record's game data; an entry whose data does not read removes itself.
    void Start() override;

    // Opens the replay of this record. The entry's main button.
    void OnLoadRecord();
    // Forgets the record and deletes its files; the entry removes itself. A record is gone for
    // good, so the first press only asks ("Sure?") and the second deletes.
    void OnRemoveRecord();

    // Shows the distance (true) or the size.
    void ShowDistance(bool distance);

private:
    bool removeAsked_ = false;
};
