#pragma once

#include <array>
#include <vector>

#include "engine/math/vector3.h"
#include "game/build/render_data.h"
#include "game/build/track_object.h"

// The geometry every piece is made from: the centre line of its road where it enters and
// leaves its cells. Everything else (the two lanes, the road mesh) follows from it, so the
// lanes of neighbouring pieces meet wherever their roads meet.
//
// Piece frame: the origin stands on the piece's own cell, on the road surface; a piece is
// driven from its entry to its exit; cells are 0.1 wide and levels 0.08 high.
struct PieceShape {
    // Centre of the road on the entry edge, and the heading there (horizontal, unit).
    engine::Vector3 entry;
    engine::Vector3 entryDir;
    // Centre of the road on the exit edge, and the heading there.
    engine::Vector3 exit;
    engine::Vector3 exitDir;
};

// One lane curve: first connector, second connector, control point (piece frame).
struct LaneCurveShape {
    engine::Vector3 first;
    engine::Vector3 second;
    engine::Vector3 control;
};

// Half the road width and the lanes' distance from the centre line.
inline constexpr float kRoadHalfWidth = 0.05f;
inline constexpr float kLaneOffset = 0.025f;
// Thickness of the road slab under its surface.
inline constexpr float kRoadThickness = 0.01f;
// Rows of the road mesh along the curve (a multiple of 9, so that every lane sample lies
// on a row of the mesh).
inline constexpr int kRoadRows = 18;

// The curve a side offset s (negative: left of the driving direction) away from the centre.
LaneCurveShape OffsetCurve(const PieceShape& shape, float s);
// Lane 0 runs on the left half of the road, lane 1 on the right half.
LaneCurveShape LaneCurve(const PieceShape& shape, int lane);
// The road: a slab between the curves at -kRoadHalfWidth and +kRoadHalfWidth, top surface
// on the curves.
MeshData RoadMesh(const PieceShape& shape);
// Appends an axis-aligned box to a mesh.
void AppendBox(MeshData& mesh, const engine::Vector3& center, const engine::Vector3& size);
// The footprint of a kind: cell offsets in the piece frame (x, z in cells of 0.1, y in
// levels of 0.08).
std::vector<engine::Vector3> FootprintOffsets(SlotType kind);
