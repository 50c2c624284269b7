#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/saves/game_object_data.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

// Describes the placed objects for saving: a track save's "track" and the snapshot a race
// record keeps, and saves that record from the results panel. One per game scene.
class AdapterObject : public engine::Component {
public:
    static inline engine::Ref<AdapterObject> Instance;

    // The placed-objects container (the build grid's second child).
    engine::Ref<engine::GameObject> spawnObject;
    // A second container whose objects are described after the placed ones; may be empty.
    engine::Ref<engine::GameObject> stackObject;
    // The descriptions of the last GetListObject.
    std::vector<GameObjectData> listObject;
    // The results panel's button that saves a record of the race.
    engine::Ref<engine::ui::Button> buttonSave;
    // The save panel. Its first child holds the state shown while saving, then the state shown
    // once the record is written.
    engine::Ref<engine::GameObject> panelSaveObject;
    // The written state's message; it tells the player when the record could not be written.
    engine::Ref<engine::ui::Text> textSaveResult;
    // The id of the last record saved here; empty before.
    std::string savedRecordId;

    void Awake() override;

    // Stops the clock, shows the save panel, names the record after the current minute (a
    // second record in that minute gets "-2", ...), adds it to the app state's record list and
    // writes it. The "Save record" button.
    void OnSaveRecord();
    // The record is written: the save panel shows its second state.
    void OnCompleteSave();
    // Closes the save panel; the clock runs again.
    void OnClosePanelSave();

    // Refills listObject: every child of spawnObject that carries an IdGameObject, in child
    // order, then every such child of stackObject.
    std::vector<GameObjectData>& GetListObject();
    // Turns every placed object to the rotation its description keeps (the Euler angles of its
    // rotation, turned back into a rotation): the race then runs on the very geometry that a
    // replay of its record rebuilds from those numbers, to the last bit.
    void TakeRecordedRotations();
};
