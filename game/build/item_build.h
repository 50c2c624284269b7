#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/build/placement.h"

namespace engine {
class GameObject;
class Transform;
}
class PlacementUndo;
class TrackObject;
struct TrackTemplate;

// The build cursor: carries a preview of the piece being placed, glides from cell to cell,
// turns in quarter turns, tints the preview by whether it fits, and places it on apply.
// Children, in order: the preview holder, the footprint holder (five footprint groups in
// SlotType order), the idle effect. Online, the object's audio source plays while a piece
// is in hand.
class ItemBuild : public engine::Component, public Placement {
public:
    static inline engine::Ref<ItemBuild> Instance;

    // While set, the per-frame glide, turn and bounds steps are skipped.
    bool stopControl = false;
    // Rotation the controller turns toward.
    engine::Quaternion targetRotation = engine::Quaternion::identity();
    // The catalogue template being placed; null when idle.
    const TrackTemplate* currentTrack = nullptr;
    // Run the fit check after each frame.
    bool cellCheckEnable = false;
    // Index of the active footprint group (= SlotType value).
    int currentCellCheck = 0;
    // The object whose heading turns the direction buttons.
    engine::Ref<engine::GameObject> cameraVelocity;
    // The placement buttons; shown only while a piece is being placed.
    engine::Ref<engine::GameObject> trackButtonUI;
    // Glide speed in units per second; the turn uses 50 x speed.
    float speed = 0.5f;
    // Preview look when the piece fits.
    std::vector<std::shared_ptr<engine::Material>> matCanBuild;
    // Preview look when it does not.
    std::vector<std::shared_ptr<engine::Material>> matCantBuild;
    // The chevrons that show the driving direction over the piece in hand.
    std::shared_ptr<engine::Mesh> arrowMesh;
    std::shared_ptr<engine::Material> arrowMaterial;
    // See-through look used by the grid's level display.
    std::vector<std::shared_ptr<engine::Material>> transparentMaterial;
    // Controller height at the last level selection.
    float oldPositionY = -1.0f;
    // Set in the online game scene.
    bool isOnline = false;

    bool isBuild() const { return isBuild_; }
    const engine::Vector3& moveToPosition() const { return moveToPosition_; }
    const engine::Vector3& positionCellChecked() const { return positionCellChecked_; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // Starts placing catalogue piece id (a supply slot).
    void ActiveItemBuild(int id) override;
    // Places the piece if it fits (apply button).
    void OnButtonApply();
    // Ends the placement without placing (cancel button, apply, online turn end).
    void OnButtonCancel();
    void RotationObjectRight();
    void RotationObjectLeft();
    void MoveObjectUp();
    void MoveObjectDown();
    // Steps the target by a camera-relative offset.
    void MoveToNewPosition(const engine::Vector3& direction);
    // The footprint group of a piece's kind; null for a kind outside 0..4.
    engine::Transform* GetParentCellCheck(const TrackObject& trackObject) const override;
    const std::vector<std::shared_ptr<engine::Material>>& SeeThroughMaterials() const override { return transparentMaterial; }

    // True when no marker of the active footprint group stands on an unusable cell.
    bool CheckAllCellIsEmpty() const;
    // Whether apply would place the piece once it stands on its target cell with its target
    // turn: the target within reach and every footprint cell there usable. The preview shows
    // this, so that it never promises what apply refuses.
    bool FitsAtTarget() const;

    engine::Transform* PreviewHolder() const;
    engine::Transform* FootprintHolder() const;

private:
    // Hands the undo how to take back the piece just placed with the offer it came from.
    void RememberUndo(PlacementUndo& undo, engine::GameObject& placed, const std::array<int, 3>& offerBefore);
    void SetViewGridBuild();
    void MaxMoveOnMap();
    // p brought into the controller's movement range.
    engine::Vector3 ClampToRange(engine::Vector3 p) const;
    void ActiveCellCheck(const TrackTemplate& trackobject);
    void SetActiveCellCheck(int value);
    void FitCheck();
    void SetIdleEffect(bool play);
    // The object's audio source, if it has one: the room's placing sound.
    void SetPlacingSound(bool play);
    engine::Coroutine AfterEachFrame();

    bool isBuild_ = false;
    engine::Vector3 moveToPosition_;
    engine::Vector3 positionCellChecked_;
    // The target turn at the last fit check.
    engine::Quaternion rotationCellChecked_ = engine::Quaternion::identity();
};
