#include "game/assets/piece_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/build/curve_bezier.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// Right of a horizontal heading, in our left-handed world (heading +z: right is +x).
Vector3 RightOf(const Vector3& d) { return Vector3(d.z, 0.0f, -d.x); }

// Where the entry tangent line meets the exit tangent line (in x and z); the midpoint when
// they are parallel (straights and slopes).
Vector3 TangentMeet(const Vector3& a, const Vector3& da, const Vector3& b, const Vector3& db) {
    const float cross = da.x * db.z - da.z * db.x;
    const Vector3 mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    if (std::fabs(cross) < 1e-6f) return mid;
    const Vector3 ab = b - a;
    const float t = (ab.x * db.z - ab.z * db.x) / cross;
    return Vector3(a.x + da.x * t, mid.y, a.z + da.z * t);
}

Vector3 Normalized(const Vector3& v) {
    const float length = v.magnitude();
    return length > 0.0f ? v / length : Vector3::up();
}

// Points of the curve at side offset s, one per row boundary of the road mesh.
std::vector<Vector3> Rows(const PieceShape& shape, float s, int rows) {
    const LaneCurveShape curve = OffsetCurve(shape, s);
    std::vector<Vector3> points;
    for (int j = 0; j <= rows; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(rows);
        points.push_back(CurveBezier::CalculateQuadraticBezierPoint(t, curve.first, curve.control, curve.second));
    }
    return points;
}

}  // namespace

void MeshBuilder::SetPart(int part) {
    part_ = std::max(part, 0);
    if (parts_.size() <= static_cast<std::size_t>(part_)) parts_.resize(static_cast<std::size_t>(part_) + 1);
}

void MeshBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const Vector3 corners[4] = {a, b, c, d};
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(corners[i]);
        normals_.push_back(normal);
        uv_.push_back(uv[i]);
    }
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) parts_[static_cast<std::size_t>(part_)].push_back(base + index);
}

void MeshBuilder::AddBox(const Vector3& c, const Vector3& size) {
    const Vector3 h = size * 0.5f;
    auto p = [&](float sx, float sy, float sz) { return Vector3(c.x + sx * h.x, c.y + sy * h.y, c.z + sz * h.z); };
    AddQuad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), Vector3::up());
    AddQuad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), Vector3::down());
    AddQuad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), Vector3::back());
    AddQuad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), Vector3::forward());
    AddQuad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), Vector3::left());
    AddQuad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), Vector3::right());
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetVertices(vertices_);
    mesh->SetNormals(normals_);
    mesh->SetUV(uv_);
    mesh->SetSubMeshCount(static_cast<int>(parts_.size()));
    for (std::size_t part = 0; part < parts_.size(); ++part) mesh->SetTriangles(parts_[part], static_cast<int>(part));
    return mesh;
}

LaneCurveShape OffsetCurve(const PieceShape& shape, float s) {
    LaneCurveShape curve;
    curve.first = shape.entry + RightOf(shape.entryDir) * s;
    curve.second = shape.exit + RightOf(shape.exitDir) * s;
    curve.control = TangentMeet(curve.first, shape.entryDir, curve.second, shape.exitDir);
    return curve;
}

LaneCurveShape LaneCurve(const PieceShape& shape, int lane) {
    LaneCurveShape curve = OffsetCurve(shape, lane == 0 ? -kLaneOffset : kLaneOffset);
    const Vector3 lift(0.0f, kLaneLift, 0.0f);
    curve.first = curve.first + lift;
    curve.second = curve.second + lift;
    curve.control = curve.control + lift;
    return curve;
}

int LookRows(const PieceShape& shape) {
    const float turn = std::acos(std::clamp(Vector3::Dot(shape.entryDir, shape.exitDir), -1.0f, 1.0f)) * (180.0f / 3.14159265f);
    const bool climbs = std::fabs(shape.exit.y - shape.entry.y) > 1e-6f;
    // About one row per 10 degrees of turn; a climb bends twice, at its foot and its top.
    const int needed = climbs ? 8 : static_cast<int>(std::ceil(turn / 10.0f - 0.05f));
    // A divisor of kRoadRows, so that every drawn row is a row of the road the cars drive on.
    for (int rows = 1; rows < kRoadRows; ++rows) {
        if (kRoadRows % rows == 0 && rows >= needed) return rows;
    }
    return kRoadRows;
}

int TopRows(const PieceShape& shape) {
    // A straight centre line has its control point halfway: the road is one plane.
    if (Vector3::Dot(shape.entryDir, shape.exitDir) > 1.0f - 1e-6f) return 1;
    return LookRows(shape);
}

std::shared_ptr<engine::Mesh> RoadMesh(const PieceShape& shape, std::string name, int rows) {
    // Four edges across the road: outer left, inner left, inner right, outer right. The
    // stripes lie in the same surface as the road, so nothing sticks up under a wheel.
    const float inner = kRoadHalfWidth - kStripeWidth;
    const std::vector<Vector3> l = Rows(shape, -kRoadHalfWidth, rows);
    const std::vector<Vector3> li = Rows(shape, -inner, rows);
    const std::vector<Vector3> ri = Rows(shape, inner, rows);
    const std::vector<Vector3> r = Rows(shape, kRoadHalfWidth, rows);
    const Vector3 down(0.0f, -kRoadThickness, 0.0f);
    MeshBuilder mesh;
    for (std::size_t j = 0; j < static_cast<std::size_t>(rows); ++j) {
        const Vector3 along = (l[j + 1] + r[j + 1]) - (l[j] + r[j]);
        const Vector3 across = r[j] - l[j];
        Vector3 up = Normalized(Vector3::Cross(along, across));
        if (up.y < 0.0f) up = -up;
        mesh.SetPart(kRoadSurface);
        mesh.AddQuad(li[j], li[j + 1], ri[j + 1], ri[j], up);
        mesh.SetPart(kRoadStripes);
        mesh.AddQuad(l[j], l[j + 1], li[j + 1], li[j], up);
        mesh.AddQuad(ri[j], ri[j + 1], r[j + 1], r[j], up);
        mesh.SetPart(kRoadBody);
        mesh.AddQuad(l[j] + down, r[j] + down, r[j + 1] + down, l[j + 1] + down, -up);
        const Vector3 side = Normalized(Vector3::Cross(up, along));
        mesh.AddQuad(r[j], r[j + 1], r[j + 1] + down, r[j] + down, side);
        mesh.AddQuad(l[j], l[j] + down, l[j + 1] + down, l[j + 1], -side);
    }
    return mesh.Build(std::move(name));
}

SurfaceShape RoadTop(const PieceShape& shape, int rows) {
    const std::vector<Vector3> l = Rows(shape, -kRoadHalfWidth, rows);
    const std::vector<Vector3> r = Rows(shape, kRoadHalfWidth, rows);
    SurfaceShape top;
    for (std::size_t j = 0; j < l.size(); ++j) top.vertices.insert(top.vertices.end(), {l[j], r[j]});
    // Row j: left and right corners 2j, 2j + 1 at its start, 2j + 2, 2j + 3 at its end, wound
    // as the road mesh's top quads. A tight curve's inner edge is one point: the triangles
    // with no area there are left out (their face normal would be rounding noise).
    auto add = [&top](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 face = Vector3::Cross(top.vertices[b] - top.vertices[a], top.vertices[c] - top.vertices[a]);
        if (face.y > 1e-7f) top.triangles.insert(top.triangles.end(), {a, b, c});
    };
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(rows); ++j) {
        const std::uint32_t a = 2 * j;
        add(a, a + 2, a + 3);
        add(a, a + 3, a + 1);
    }
    return top;
}

std::vector<Vector3> FootprintOffsets(SlotType kind) {
    switch (kind) {
        case SlotType::cell1: return {{0, 0, 0}};
        case SlotType::cell2: return {{0, 0, 0}, {0, 0, 1}};
        case SlotType::cell4: return {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}};
        case SlotType::cell4c: return {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
        case SlotType::cell2s: return {{0, 0, 0}, {0, 1, 0}};
    }
    return {};
}

namespace {

void PaintPiece(engine::Texture2D& picture, const PieceShape& shape, SlotType kind, const Color& body) {
    const int pixels = picture.width();
    // The square around the footprint's cells, seen from above with +z up the picture.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
    for (const Vector3& cell : FootprintOffsets(kind)) {
        minX = std::min(minX, cell.x * 0.1f - 0.05f);
        maxX = std::max(maxX, cell.x * 0.1f + 0.05f);
        minZ = std::min(minZ, cell.z * 0.1f - 0.05f);
        maxZ = std::max(maxZ, cell.z * 0.1f + 0.05f);
    }
    const float span = std::max(maxX - minX, maxZ - minZ) * 1.1f;
    const float cx = (minX + maxX) * 0.5f, cz = (minZ + maxZ) * 0.5f;

    const LaneCurveShape centre = OffsetCurve(shape, 0.0f);
    constexpr int kSamples = 48;
    std::vector<Vector3> line;
    for (int i = 0; i <= kSamples; ++i) {
        line.push_back(CurveBezier::CalculateQuadraticBezierPoint(static_cast<float>(i) / kSamples, centre.first, centre.control,
                                                                  centre.second));
    }
    const float lowY = std::min(shape.entry.y, shape.exit.y), rise = std::fabs(shape.exit.y - shape.entry.y);

    const Color clear(0.0f, 0.0f, 0.0f, 0.0f);
    const Color road(0.22f, 0.22f, 0.24f, 1.0f);
    for (int py = 0; py < pixels; ++py) {
        for (int px = 0; px < pixels; ++px) {
            const float x = cx + ((static_cast<float>(px) + 0.5f) / static_cast<float>(pixels) - 0.5f) * span;
            const float z = cz + ((static_cast<float>(py) + 0.5f) / static_cast<float>(pixels) - 0.5f) * span;
            const bool onFootprint = x >= minX && x <= maxX && z >= minZ && z <= maxZ;
            float nearest = std::numeric_limits<float>::max();
            float height = 0.0f;
            for (const Vector3& p : line) {
                const float d = std::hypot(p.x - x, p.z - z);
                if (d < nearest) {
                    nearest = d;
                    height = p.y;
                }
            }
            Color c = onFootprint ? body : clear;
            // Stripes twice as wide as on the road, so they still show on a small picture.
            if (nearest < kRoadHalfWidth - 2.0f * kStripeWidth) {
                const float lift = rise > 0.0f ? (height - lowY) / rise : 0.0f;
                c = Color(road.r + 0.3f * lift, road.g + 0.3f * lift, road.b + 0.3f * lift, 1.0f);
            } else if (nearest < kRoadHalfWidth) {
                c = Color::white();
            }
            picture.SetPixel(px, py, c);
        }
    }
    picture.Apply();
}

}  // namespace

std::shared_ptr<engine::Texture2D> PiecePicture(const PieceShape& shape, SlotType kind, const Color& body, int pixels) {
    auto picture = std::make_shared<engine::Texture2D>(pixels, pixels, engine::TextureFormat::RGBA32);
    picture->wrapMode = engine::TextureWrapMode::Clamp;
    // Painted when first drawn: a game without a window draws none.
    picture->PaintOnFirstUse([shape, kind, body](engine::Texture2D& texture) { PaintPiece(texture, shape, kind, body); });
    return picture;
}
