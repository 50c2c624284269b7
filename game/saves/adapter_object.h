#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/saves/game_object_data.h"

namespace engine {
class GameObject;
}

// Describes the placed objects for saving: a track save's "track" and the snapshot a race
// record keeps. One per game scene.
class AdapterObject : public engine::Component {
public:
    static inline engine::Ref<AdapterObject> Instance;

    // The placed-objects container (the build grid's second child).
    engine::Ref<engine::GameObject> spawnObject;
    // A second container whose objects are described after the placed ones; may be empty.
    engine::Ref<engine::GameObject> stackObject;
    // The descriptions of the last GetListObject.
    std::vector<GameObjectData> listObject;

    void Awake() override;

    // Refills listObject: every child of spawnObject that carries an IdGameObject, in child
    // order, then every such child of stackObject.
    std::vector<GameObjectData>& GetListObject();
};
