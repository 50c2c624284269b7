#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"

namespace engine {
class GameObject;
}
class TrackObject;

// The three-dimensional lattice of cells the track is built on. Children, in order: the
// placement display, the placed-objects container, the stack container.
class GridBuild : public engine::Component {
public:
    static inline engine::Ref<GridBuild> Instance;

    // Cell width along x and z.
    static constexpr float size = 0.1f;
    // Level height along y.
    static constexpr float high = 0.08f;

    // Grid width: size x cells.
    float sizeXZ = 0.0f;
    // Grid height: high x levels chosen.
    float sizeY = 0.0f;
    // Template of the start gate.
    const engine::Prefab* startPoint = nullptr;
    // Template of the finish gate.
    const engine::Prefab* endPoint = nullptr;
    // The ground plane under the grid.
    engine::Ref<engine::GameObject> plane;
    // Material of the level grid; one texture tile per cell.
    std::shared_ptr<engine::Material> gridMaterial;
    // The level grid plane, moved to the selected level.
    engine::Ref<engine::GameObject> gridPlane;
    // World height of every level, ascending.
    std::vector<float> gridY;
    // World position of every cell, in generation order.
    std::vector<engine::Vector3> gridPosition;
    // Occupancy of every cell (true = taken); entry n belongs to gridPosition entry n.
    std::vector<bool> hadObject;
    // Set in the online game scene.
    bool isOnline = false;

    // The track save's loader and new save identity, installed by the scene; a new game
    // simply goes without them when they are absent. The loader answers false when it
    // refused the save (and changed nothing): a new game starts instead.
    std::function<bool(const nlohmann::ordered_json& saveDict)> loadGame;
    std::function<void()> newSave;
    // Scatters the stacks over a new grid; installed by SpawnRandomObject on the grid object.
    std::function<void()> spawnStacks;

    float SizeXZ() const { return sizeXZ; }
    float SizeY() const { return sizeY; }

    void Awake() override;
    void Start() override;

    engine::Vector3 GetNearestPointOnGrid(const engine::Vector3& position) const;
    // true when the position is outside the x/z bounds or its cell is taken.
    bool CheckHadObject(const engine::Vector3& position) const;
    // True when no marker (child) of a footprint group stands where CheckHadObject refuses.
    bool FootprintFits(const engine::Transform& markers) const;
    void SetCellHadObject(const engine::Vector3& position);
    // A copy of the template on the cell of the position, in the placed-objects container.
    engine::GameObject& SpawnNearestPointOnGrid(const engine::Prefab& otherObject, const engine::Vector3& position,
                                                const engine::Quaternion& rotation);
    // Spawns and marks the piece's whole footprint (a gate: its one cell).
    void SetTrackObject(const engine::Prefab& obj, const engine::Vector3& pos, const engine::Quaternion& rot);
    // Frees the piece's footprint cells and destroys it.
    void RemoveTrackObject(TrackObject& trackObject);
    // Builds the grid for a loaded save.
    void CreateGrid(int x, int y);
    // Places an object the room sends; p is relative to the grid origin.
    engine::GameObject& SpawnStartAndEndPointOnline(const engine::Prefab& temp, const engine::Vector3& position,
                                                    const engine::Quaternion& rotation);
    // Selects the level at the point's height and updates the see-through display.
    void SetActiveGridYSelect(const engine::Vector3& trans);
    // Every placed object opaque again.
    void ReturnColorObjects();

    // The first cell within 0.05 of the position, in generation order; 0 when none is.
    int GetCellHasObject(const engine::Vector3& position) const;
    // A random point on the edge of side 0..3 (low x, high x, low z, high z).
    // The finish gate stands on the start gate's cell or a cell beside it on the same level
    // (the rule shared with the game server, shared_rules.h).
    static bool GatesTooClose(const engine::Vector3& start, const engine::Vector3& finish);
    engine::Vector3 RandomPoint(int value) const;

    engine::Transform* PlacementDisplay() const;
    engine::Transform* PlacedObjects() const;
    engine::Transform* StackContainer() const;

    // The whole numbers the grid was built from.
    int WidthCells() const { return widthCells_; }
    int LevelsChosen() const { return levelsChosen_; }

private:
    void NewGame();
    void CreateGrid();
    void SpawnStartAndEndPoint();
    void SizePlanes();
    void SetTransparentObjects(float indexY);
    void CheckLattice();
    int GetCellHasObjectByScan(const engine::Vector3& position) const;
    void MarkFootprint(const TrackObject& piece, bool taken);

    int widthCells_ = 0;
    int levelsChosen_ = 0;
    // Every stored cell sits at its index's lattice place, so lookups may go straight there.
    bool latticeRegular_ = false;
};

// The rotation about the vertical axis that a gate on side 0..3 gets.
engine::Quaternion GateYaw(int side);
