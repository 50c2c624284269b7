#pragma once

#include <string>

#include "engine/core/component.h"

// One entry of the record list. Its first child shows the record's date, its second the
// distance ("{0:0}m"), its third the grid size ("WxH"); the second and third take turns.
class ButtonIdRecord : public engine::Component {
public:
    // The record's id.
    std::string nameRecord;

    // Reads the record's game data; an entry whose data does not read removes itself.
    void Start() override;

    // Opens the replay of this record. The entry's main button.
    void OnLoadRecord();
    // Forgets the record and deletes its files; the entry removes itself.
    void OnRemoveRecord();

    // Shows the distance (true) or the size.
    void ShowDistance(bool distance);
};
