#include "game/saves/adapter_object.h"

#include "engine/core/game_object.h"
#include "game/build/id_game_object.h"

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
