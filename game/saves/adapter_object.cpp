#include "game/saves/adapter_object.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/core/time.h"
#include "engine/services/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/build/id_game_object.h"
#include "game/saves/record_id.h"
#include "game/saves/save_system.h"
#include "game/shell/game_manager.h"

namespace {

// The save panel's state holder (first child) and its state i, or null.
engine::GameObject* SaveState(engine::GameObject* panel, std::size_t i) {
    engine::Transform* holder = panel ? panel->transform().GetChild(0) : nullptr;
    engine::Transform* state = holder ? holder->GetChild(i) : nullptr;
    return state ? &state->gameObject() : nullptr;
}

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void AdapterObject::Awake() { Instance = this; }

std::vector<GameObjectData>& AdapterObject::GetListObject() {
    listObject.clear();
    for (engine::GameObject* container : {spawnObject.Get(), stackObject.Get()}) {
        if (!container) continue;
        engine::Transform& parent = container->transform();
        for (std::size_t i = 0; i < parent.childCount(); ++i) {
            if (auto* id = parent.GetChild(i)->gameObject().GetComponent<IdGameObject>()) listObject.push_back(id->GetObjectSaveData());
        }
    }
    return listObject;
}

void AdapterObject::TakeRecordedRotations() {
    for (engine::GameObject* container : {spawnObject.Get(), stackObject.Get()}) {
        if (!container) continue;
        engine::Transform& parent = container->transform();
        for (std::size_t i = 0; i < parent.childCount(); ++i) {
            engine::Transform& placed = *parent.GetChild(i);
            if (!placed.gameObject().GetComponent<IdGameObject>()) continue;
            const engine::Vector3 angles = placed.eulerAngles();
            placed.SetRotation(engine::Quaternion::Euler(angles.x, angles.y, angles.z));
        }
    }
}

void AdapterObject::OnSaveRecord() {
    engine::Time::SetTimeScale(0.0f);
    engine::GameObject* panel = panelSaveObject.Get();
    Show(panel, true);
    Show(SaveState(panel, 0), true);
    Show(SaveState(panel, 1), false);
    if (engine::ui::Button* button = buttonSave.Get()) button->gameObject().SetActive(false);

    GameManager* app = GameManager::Instance.Get();
    const std::vector<std::string> before = app ? app->SaveRecordID() : std::vector<std::string>{};
    std::vector<std::string> ids = before;
    const std::string id = record_id::Unique(record_id::ForTime(save_time::Now()), ids);
    ids.push_back(id);
    if (app) app->SetSaveRecordID(ids);
    if (SaveSystem::SaveRecord(id, listObject)) {
        savedRecordId = id;
        OnCompleteSave();
        return;
    }
    // Not written: the list forgets the id again, and the player is told.
    if (app) app->SetSaveRecordID(before);
    if (engine::ui::Text* text = textSaveResult.Get()) text->text = "The record could not be saved.";
    Show(SaveState(panel, 0), false);
    Show(SaveState(panel, 1), true);
}

void AdapterObject::OnCompleteSave() {
    engine::GameObject* panel = panelSaveObject.Get();
    Show(SaveState(panel, 0), false);
    Show(SaveState(panel, 1), true);
}

void AdapterObject::OnClosePanelSave() {
    Show(panelSaveObject.Get(), false);
    engine::Time::SetTimeScale(1.0f);
}
