#include "engine/core/prefab.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

GameObject& Instantiate(const Prefab& prefab, Transform* parent, const Vector3& position, const Quaternion& rotation) {
    Engine& engine = Engine::Current();
    engine.BeginBuild();
    GameObject& root = GameObject::Create(prefab.name, parent);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    if (prefab.build) prefab.build(root);
    engine.EndBuild();
    return root;
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    Engine& engine = Engine::Current();
    engine.BeginBuild();
    GameObject& root = GameObject::Create(prefab.name, parent);
    if (prefab.build) prefab.build(root);
    engine.EndBuild();
    return root;
}

}  // namespace engine
