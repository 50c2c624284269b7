#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture2d.h"
#include "game/assets/piece_shapes.h"
#include "game/build/track_object.h"

namespace engine {
class GameObject;
}

// The piece catalogue and the other placed templates: the start gate, the finish gate and
// the stack pickup. See CATALOGUE.md beside this file for the table.
//
// Meshes, pictures and the templates' own materials are made once and shared by every copy
// of a template; the looks the scene swaps in (placement tints, see-through, the grid) are
// made by the scene.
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
    // Colour of the slab under the road and of the supply picture.
    engine::Color color;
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

using Materials = std::vector<std::shared_ptr<engine::Material>>;

// A piece's normal look, one material per RoadPart: dark road, white stripes, coloured body.
const Materials& PieceMaterials(int index);
// The drawn road of a piece, in its own frame, with only the rows its shape needs to look
// smooth; null outside the catalogue.
std::shared_ptr<engine::Mesh> PieceLookMesh(int index);
// The top of the same road which the cars drive on (the piece's collider), on corners of the
// drawn road (TopRows); null outside the catalogue.
const SurfaceShape* PieceTop(int index);
// The supply picture of a piece; null outside the catalogue.
std::shared_ptr<engine::Texture2D> PiecePictureOf(int index);
// Gate: sub-mesh 0 the road slab, sub-mesh 1 posts and arch.
std::shared_ptr<engine::Mesh> GateMesh();

// Looks the scene makes once and hands to the placement controller and the grid.
std::shared_ptr<engine::Material> CanBuildMaterial();
std::shared_ptr<engine::Material> CantBuildMaterial();
std::shared_ptr<engine::Material> SeeThroughMaterial();
// The piece in hand keeps its road: dark road, white stripes, the body green when the piece
// fits and red when it does not (one material per RoadPart).
Materials CanBuildLook();
Materials CantBuildLook();
// A flat chevron pointing along +z, for the driving direction over the piece in hand, and its
// bright look.
std::shared_ptr<engine::Mesh> DrivingArrowMesh();
std::shared_ptr<engine::Material> DrivingArrowMaterial();
// The level grid: white cells with a thin blue-grey line, one texture tile per cell once
// the grid sets its tiling.
std::shared_ptr<engine::Material> GridMaterial();
std::shared_ptr<engine::Material> GroundMaterial();
// One cell of the level grid, tiling seamlessly.
std::shared_ptr<engine::Texture2D> GridTexture(int pixels = 64);
// The level grid plane: 10 units across (scaled to the grid by the grid), lying a little
// below its object's height so that roads on the level are not hidden in it.
std::shared_ptr<engine::Mesh> GridPlaneMesh();

}  // namespace catalogue
