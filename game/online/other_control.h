#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"

namespace engine {
class GameObject;
class Transform;
}
namespace Project::Scriptable {
struct ServerObjectData;
}

namespace Project::Game {

// The other player's view: their piece in hand, gliding and turning after the positions
// they send, tinted by whether it would fit; and the pieces the server spawns. Children, in
// order: the preview holder, the footprint holder with the five footprint groups.
class OtherControl : public engine::Component {
public:
    static inline engine::Ref<OtherControl> instance;

    // Look of the piece in hand when all its cells are free, and when one is not.
    std::vector<std::shared_ptr<engine::Material>> matCanBuild;
    std::vector<std::shared_ptr<engine::Material>> matCantBuild;
    // The other player holds a piece.
    bool isActive = false;
    // Index of the active footprint group.
    int currentCellCheck = 0;
    // Glide speed in units per second; the turn uses 50 x speed.
    float speed = 0.5f;

    const engine::Vector3& newpos() const { return newpos_; }
    void SetNewpos(const engine::Vector3& value) { newpos_ = value; }
    const engine::Quaternion& newrot() const { return newrot_; }
    void SetNewrot(const engine::Quaternion& value) { newrot_ = value; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void OnActiveObject(const Scriptable::ServerObjectData& temp);
    void OnDisableObject();
    engine::GameObject* SpawnOtherObject(const Scriptable::ServerObjectData& temp, const engine::Vector3& position,
                                         const engine::Quaternion& rotation);

    // True when no marker of the active group stands on a taken cell or outside the grid.
    bool FitCheck() const;
    engine::Transform* PreviewHolder() const;
    engine::Transform* FootprintHolder() const;

private:
    void ShowFootprint(int slotType);

    engine::Vector3 newpos_;
    engine::Quaternion newrot_ = engine::Quaternion::identity();
};

}  // namespace Project::Game
