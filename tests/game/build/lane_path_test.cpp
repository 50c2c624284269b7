#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/assets/catalogue.h"
#include "game/assets/piece_shapes.h"
#include "game/build/curve_bezier.h"
#include "game/build/gates.h"
#include "game/build/set_line_track.h"
#include "game/build/track_object.h"
#include "tests/game/build/build_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

using LanePathTest = BuildTest;

TEST_F(LanePathTest, QuadraticCurveSamples) {
    const Vector3 p0(0, 0, 0), p1(0.1f, 0, 0), c(0.05f, 0, 0.05f);
    EXPECT_TRUE(Vector3::Approx(CurveBezier::CalculateQuadraticBezierPoint(0.5f, p0, c, p1), Vector3(0.05f, 0, 0.025f), 1e-7f));
    GameObject& object = GameObject::Create("Curve");
    auto& curve = object.AddComponent<CurveBezier>();
    GameObject::Create("A", &object.transform()).transform().SetPosition(p0);
    GameObject::Create("B", &object.transform()).transform().SetPosition(p1);
    GameObject::Create("C", &object.transform()).transform().SetPosition(c);
    curve.CreatePosition();
    ASSERT_EQ(curve.positions.size(), 10u);
    EXPECT_EQ(curve.positions[0], p0);
    EXPECT_EQ(curve.positions[9], p1);
    EXPECT_EQ(curve.ReturnOtherChild(curve.FirstConnector()), curve.SecondConnector());
    EXPECT_EQ(curve.ReturnOtherChild(&object), nullptr);
}

// Height of a road mesh's top surface under a point, from the mesh's upward faces.
std::optional<float> SurfaceHeight(const engine::Mesh& mesh, const Vector3& p) {
    const std::vector<std::uint32_t> indices = mesh.triangles();
    const auto& vertices = mesh.vertices();
    const auto& normals = mesh.normals();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::size_t ia = indices[t];
        if (normals[ia].y < 0.3f) continue;
        const Vector3 a = vertices[ia], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::fabs(d) < 1e-12f) continue;
        const float u = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / d;
        const float v = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / d;
        const float w = 1.0f - u - v;
        if (u < -1e-4f || v < -1e-4f || w < -1e-4f) continue;
        return u * a.y + v * b.y + w * c.y;
    }
    return std::nullopt;
}

TEST_F(LanePathTest, EveryLaneRunsOnItsPiecesRoadAndEndsOnACellEdge) {
    const auto& pieces = catalogue::Pieces();
    for (int index = 0; index < catalogue::kPieceCount; ++index) {
        const catalogue::PieceInfo& info = catalogue::PieceInfos()[static_cast<std::size_t>(index)];
        SCOPED_TRACE(info.name);
        GameObject& piece = engine::Instantiate(pieces[static_cast<std::size_t>(index)].prefab, nullptr);
        auto* track = piece.GetComponent<TrackObject>();
        ASSERT_NE(track, nullptr);
        // Every copy of the template shares the drawn mesh.
        auto* renderer = piece.GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->mesh.get(), catalogue::PieceLookMesh(index).get());
        EXPECT_EQ(renderer->sharedMaterials.size(), static_cast<std::size_t>(renderer->mesh->subMeshCount()));
        // The surface's collider holds the road's top only (no slab faces that would catch a
        // car in the joints), on the drawn road's own corners: the car drives on what is drawn.
        auto* collider = piece.transform().GetChild(0)->gameObject().GetComponent<engine::MeshCollider>();
        ASSERT_NE(collider, nullptr);
        const std::vector<Vector3>& drawn = renderer->mesh->vertices();
        for (const Vector3& v : collider->vertices()) {
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), v), drawn.end()) << v;
        }
        // At most two triangles a row, each facing up: the collider is solid from its front only.
        const std::vector<Vector3>& corners = collider->vertices();
        const std::vector<std::uint32_t>& triangles = collider->triangles();
        EXPECT_TRUE(collider->oneSided);
        EXPECT_LE(triangles.size(), 6u * static_cast<std::size_t>(TopRows(info.shape)));
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const Vector3 a = corners[triangles[t]], b = corners[triangles[t + 1]], c = corners[triangles[t + 2]];
            EXPECT_GT(Vector3::Cross(b - a, c - a).normalized().y, 0.5f) << a << b << c;
        }
        // The lanes ride kLaneLift above the finest road mesh, and a ray cast down through the
        // physics world meets the collider at that same height all along them, between the
        // lane's samples too.
        const std::shared_ptr<engine::Mesh> finest = RoadMesh(info.shape, info.name, kRoadRows);
        for (int lane = 0; lane < 2; ++lane) {
            CurveBezier* curve = track->LaneCurve(lane);
            ASSERT_NE(curve, nullptr);
            curve->CreatePosition();
            for (const Vector3& p : curve->positions) {
                const auto h = SurfaceHeight(*finest, p);
                ASSERT_TRUE(h.has_value()) << p;
                EXPECT_NEAR(*h + kLaneLift, p.y, 2e-5f) << p;
            }
            constexpr int kSteps = 36;
            for (int step = 0; step <= kSteps; ++step) {
                const Vector3 p = CurveBezier::CalculateQuadraticBezierPoint(static_cast<float>(step) / kSteps, curve->point0,
                                                                             curve->pointCurve, curve->point1);
                const auto h = SurfaceHeight(*finest, p);
                ASSERT_TRUE(h.has_value()) << p;
                engine::RaycastHit hit;
                ASSERT_TRUE(engine::Physics::Raycast(engine::Ray(p + Vector3(0.0f, 0.05f, 0.0f), Vector3::down()), hit, 0.2f, false))
                    << p;
                EXPECT_EQ(hit.collider, collider) << p;
                EXPECT_NEAR(hit.point.y, *h, 2e-5f) << p;
                EXPECT_NEAR(hit.point.y + kLaneLift, p.y, 2e-5f) << p;
            }
            // Connectors sit on the edge between two cells, a quarter cell from the middle.
            for (const Vector3& c : {curve->point0, curve->point1}) {
                const float fx = std::fabs(std::fmod(std::fabs(c.x) + 0.05f, 0.1f));
                const float fz = std::fabs(std::fmod(std::fabs(c.z) + 0.05f, 0.1f));
                EXPECT_TRUE(fx < 1e-5f || fx > 0.1f - 1e-5f || fz < 1e-5f || fz > 0.1f - 1e-5f) << c;
            }
        }
        engine::Destroy(&piece);
        Frame();
    }
}

TEST_F(LanePathTest, WithoutPiecesEachLaneTakesOneFinishCurve) {
    GridBuild& grid = GameScene(8, 1, 4);
    Frame();
    SetLineTrack& path = *SetLineTrack::Instance.Get();
    ASSERT_EQ(path.lineTransform.size(), 6u);
    path.ApplyAllTrackObjects();
    path.SetLine();
    EXPECT_EQ(path.lineChild0.size(), 10u);
    EXPECT_EQ(path.lineChild1.size(), 10u);
    // Lane 0 took the finish curve nearer its start connector.
    engine::Transform* finishLanes = nullptr;
    for (std::size_t i = 0; i < grid.PlacedObjects()->childCount(); ++i) {
        if (grid.PlacedObjects()->GetChild(i)->gameObject().name() == "FinishGate") finishLanes = grid.PlacedObjects()->GetChild(i)->GetChild(2);
    }
    ASSERT_NE(finishLanes, nullptr);
    const Vector3 start0 = StartGate::Instance->StartConnector(0)->transform().position();
    float nearest = 1e9f;
    const CurveBezier* expected = nullptr;
    for (std::size_t c = 0; c < 2; ++c) {
        const auto* curve = finishLanes->GetChild(c)->gameObject().GetComponent<CurveBezier>();
        for (const Vector3& end : {curve->point0, curve->point1}) {
            if (Vector3::Distance(start0, end) < nearest) {
                nearest = Vector3::Distance(start0, end);
                expected = curve;
            }
        }
    }
    EXPECT_EQ(path.lineChild0, expected->positions);
    EXPECT_NE(path.lineChild1, path.lineChild0);
}

}  // namespace
