#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "game/assets/piece_shapes.h"
#include "game/build/render_data.h"
#include "game/build/track_object.h"

namespace engine {
class GameObject;
}

// The piece catalogue and the other placed templates: the start gate, the finish gate and
// the stack pickup. See CATALOGUE.md beside this file for the table.
namespace catalogue {

inline constexpr int kPieceCount = 11;
// Save ids of the templates that are not pieces (pieces use their catalogue index).
inline constexpr int kStartGateId = 11;
inline constexpr int kFinishGateId = 12;
inline constexpr int kStackId = 13;

// What one piece is made of.
struct PieceInfo {
    std::string name;
    SlotType slotType;
    // Tag of the driving surface; empty for none.
    std::string tag;
    PieceShape shape;
};

const std::vector<PieceInfo>& PieceInfos();
// The eleven piece templates, in catalogue order.
const std::vector<TrackTemplate>& Pieces();
// The same as the supply holds them.
std::vector<const TrackTemplate*> PiecePointers();

const engine::Prefab& StartGatePrefab();
const engine::Prefab& FinishGatePrefab();
const engine::Prefab& StackPrefab();

// The race code adds its own gate and stack behaviour through these. Each runs on the part
// named in the comment while the template is built; the defaults add the path side only.
struct TemplateHooks {
    // On the start gate's first child (the part the start gate component lives on).
    std::function<void(engine::GameObject& gate)> startGate;
    // On the finish gate's first child.
    std::function<void(engine::GameObject& gate)> finishGate;
    // On the stack pickup's root.
    std::function<void(engine::GameObject& stack)> stack;
};
TemplateHooks& Hooks();

// Shared looks.
std::shared_ptr<Material> PieceMaterial(int index);
Materials CanBuildMaterials();
Materials CantBuildMaterials();
Materials SeeThroughMaterials();
std::shared_ptr<Material> GridMaterial();

// Meshes, in the owner's local frame.
std::shared_ptr<const MeshData> PieceMesh(int index);
std::shared_ptr<const MeshData> GateMesh();
// A flat square 10 units across at y = 0, as the ground and level planes use.
std::shared_ptr<const MeshData> PlaneMesh();

}  // namespace catalogue
