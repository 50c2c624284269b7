#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh.h"
#include "engine/render/texture2d.h"
#include "game/build/track_object.h"

// The geometry every piece is made from: the centre line of its road where it enters and
// leaves its cells. Everything else (the two lanes, the road mesh, the supply picture)
// follows from it, so the lanes of neighbouring pieces meet wherever their roads meet.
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

// A triangle mesh without looks: corner positions and index triples into them.
struct SurfaceShape {
    std::vector<engine::Vector3> vertices;
    std::vector<std::uint32_t> triangles;
};

// Half the road width and the lanes' distance from the centre line.
inline constexpr float kRoadHalfWidth = 0.05f;
inline constexpr float kLaneOffset = 0.025f;
// How far the lanes run above the road surface: about as high as the car's origin rides on
// the steepest slopes. Lanes on the surface itself make the driver aim into the road, and a
// car aimed into the far side of a crest or the near side of a dip stalls there.
inline constexpr float kLaneLift = 0.006f;
// Width of the white stripe along each edge of the road.
inline constexpr float kStripeWidth = 0.006f;
// Thickness of the road slab under its surface.
inline constexpr float kRoadThickness = 0.01f;
// Rows of the finest road mesh along the curve (a multiple of 9, so that every lane sample
// lies on a row of the mesh).
inline constexpr int kRoadRows = 18;

// Sub-meshes of a road mesh; the piece's renderer takes one material for each.
enum RoadPart : int {
    // The driving surface between the stripes.
    kRoadSurface = 0,
    // The white stripes along both edges, level with the surface.
    kRoadStripes = 1,
    // Sides and underside of the slab, in the piece's colour.
    kRoadBody = 2,
};

// Collects flat-shaded faces (each face has its own vertices, so edges stay sharp) into
// sub-meshes and hands them over as one engine mesh.
class MeshBuilder {
public:
    // Faces added from now on go into this sub-mesh.
    void SetPart(int part);
    // A quad a-b-c-d, clockwise seen from the side it faces.
    void AddQuad(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c, const engine::Vector3& d,
                 const engine::Vector3& normal);
    // An axis-aligned box.
    void AddBox(const engine::Vector3& center, const engine::Vector3& size);
    std::shared_ptr<engine::Mesh> Build(std::string name) const;

private:
    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Vector2> uv_;
    std::vector<std::vector<std::uint32_t>> parts_{1};
    int part_ = 0;
};

// The curve a side offset s (negative: left of the driving direction) away from the centre.
LaneCurveShape OffsetCurve(const PieceShape& shape, float s);
// Lane 0 runs on the left half of the road, lane 1 on the right half.
LaneCurveShape LaneCurve(const PieceShape& shape, int lane);
// The road: a slab between the curves at -kRoadHalfWidth and +kRoadHalfWidth, its top
// surface on the curves in `rows` rows, in the three RoadPart sub-meshes.
std::shared_ptr<engine::Mesh> RoadMesh(const PieceShape& shape, std::string name, int rows = kRoadRows);
// The road's top as the cars drive on it: one quad a row from the left edge to the right
// edge (the stripes lie in the road's surface, and every row is straight across), its
// corners where a road mesh of as many rows has its outer corners. The front of its
// triangles faces up.
SurfaceShape RoadTop(const PieceShape& shape, int rows);
// Rows enough for the road to look smooth: one for a flat straight, about one per 10 degrees
// of turn, more for a climb; always a divisor of kRoadRows.
int LookRows(const PieceShape& shape);
// Rows of the top the cars drive on: one where the road runs straight ahead (a straight or a
// climb, whose top is one plane), else the drawn road's rows, so that every corner of the top
// is a corner of the drawn road.
int TopRows(const PieceShape& shape);
// The footprint of a kind: cell offsets in the piece frame (x, z in cells of 0.1, y in
// levels of 0.08).
std::vector<engine::Vector3> FootprintOffsets(SlotType kind);
// The supply slot's picture of a piece: its footprint seen from above in the piece's colour,
// with the road drawn on it (lighter where it runs higher).
std::shared_ptr<engine::Texture2D> PiecePicture(const PieceShape& shape, SlotType kind, const engine::Color& body, int pixels);
