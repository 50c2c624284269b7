#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/services/log.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::MeshCollider;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using engine::Vector3;

class MeshColliderTest : public PhysicsTest {
protected:
    // A ramp one cell long and wide rising half a level (0.04) along +z: a sloped top and a
    // flat bottom, closed at its sides.
    static MeshCollider& Ramp(const std::string& tag) {
        GameObject& ramp = GameObject::Create("ramp");
        ramp.SetTag(tag);
        auto& mesh = ramp.AddComponent<MeshCollider>();
        const std::vector<Vector3> vertices = {
            {-0.05f, 0, -0.05f}, {0.05f, 0, -0.05f}, {0.05f, 0, 0.05f}, {-0.05f, 0, 0.05f},  // bottom
            {-0.05f, 0.04f, 0.05f}, {0.05f, 0.04f, 0.05f},                                   // high edge
        };
        mesh.SetMesh(vertices, {0, 1, 5, 0, 5, 4,  // slope
                                0, 2, 1, 0, 3, 2,  // bottom
                                3, 4, 5, 3, 5, 2,  // high end
                                0, 4, 3, 1, 2, 5});  // sides
        return mesh;
    }
};

TEST_F(MeshColliderTest, RampSupportsABoxRestingOnIt) {
    Ramp("slopeTrack");
    // A wide flat-bottomed box dropped near the high end, turned to lie along the slope so
    // that friction holds it.
    GameObject& box = Car({0, 0.12f, 0.02f});
    box.transform().SetEulerAngles({-std::atan2(0.04f, 0.1f) * engine::Mathf::Rad2Deg, 0, 0});
    auto& log = *box.GetComponent<ContactLog>();
    Steps(100);
    const Vector3 settled = box.transform().position();
    Steps(50);
    EXPECT_EQ(log.Count("enter slopeTrack"), 1);
    EXPECT_EQ(log.Count("exit slopeTrack"), 0);
    // On the slope y = 0.02 + 0.4 z, lifted by half the box's height along the slope normal.
    const float surface = 0.02f + 0.4f * settled.z;
    const float lift = 0.01f / std::cos(std::atan(0.4f));
    EXPECT_NEAR(settled.y, surface + lift, 0.002f);
    EXPECT_GT(settled.z, -0.05f);
    // It stays put rather than sinking or sliding away.
    EXPECT_NEAR(box.transform().position().y, settled.y, 0.002f);
}

TEST_F(MeshColliderTest, CarDrivenAcrossAFloorOfManyTrianglesStaysOnTop) {
    // A floor of 20 x 20 cells, two triangles each, as track pieces are built.
    GameObject& floor = GameObject::Create("floor");
    floor.SetTag("track");
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    const int cells = 20;
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j) vertices.push_back({-1.0f + 0.1f * i, 0, -1.0f + 0.1f * j});
    }
    for (std::uint32_t i = 0; i < cells; ++i) {
        for (std::uint32_t j = 0; j < cells; ++j) {
            const std::uint32_t a = i * (cells + 1) + j, b = a + cells + 1, c = b + 1, d = a + 1;
            triangles.insert(triangles.end(), {a, c, b, a, d, c});
        }
    }
    floor.AddComponent<MeshCollider>().SetMesh(vertices, triangles);

    GameObject& car = Car({-0.6f, 0.012f, -0.5f});
    car.transform().SetEulerAngles({0, 50, 0});
    auto& body = *car.GetComponent<engine::Rigidbody>();
    Steps(25);
    float lowest = car.transform().position().y;
    float highest = lowest;
    // Like a racing car: moved forward each frame, across many triangle edges.
    for (int frame = 0; frame < 300; ++frame) {
        body.MovePosition(body.position() + car.transform().forward() * (0.3f / 60.0f));
        engine_.Step(1.0f / 60.0f);
        lowest = std::min(lowest, car.transform().position().y);
        highest = std::max(highest, car.transform().position().y);
    }
    EXPECT_GT(Vector3::Distance(car.transform().position(), {-0.6f, 0.01f, -0.5f}), 1.2f);
    EXPECT_GT(lowest, 0.008f);
    EXPECT_LT(highest, 0.013f);
    const auto& log = *car.GetComponent<ContactLog>();
    EXPECT_EQ(log.Count("enter track"), 1);
    EXPECT_EQ(log.Count("exit track"), 0);
}

TEST_F(MeshColliderTest, RayHitsTheSlope) {
    Ramp("slopeTrack");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.point.y, 0.02f, 1e-4f);
    // The slope faces up and back towards -z: (0, 0.1, -0.04) normalised.
    EXPECT_NEAR(hit.normal.y, 0.928f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -0.371f, 1e-3f);
}

TEST_F(MeshColliderTest, AsATriggerItReportsWithoutPushing) {
    MeshCollider& ramp = Ramp("outTrack");
    ramp.isTrigger = true;
    // Slowly, so that the thin surface is seen inside the box in some step.
    GameObject& box = Car({0, 0.1f, 0});
    auto& body = *box.GetComponent<engine::Rigidbody>();
    body.useGravity = false;
    body.SetVelocity({0, -0.2f, 0});
    Steps(50);
    EXPECT_NEAR(box.transform().position().y, -0.1f, 1e-4f);
    EXPECT_EQ(box.GetComponent<ContactLog>()->Count("trigger-enter outTrack"), 1);
}

TEST_F(MeshColliderTest, DropsTrianglesThatPointOutsideTheVertices) {
    engine::LogCapture capture;
    auto& mesh = GameObject::Create("bad").AddComponent<MeshCollider>();
    mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7, 2, 1});
    EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_FALSE(capture.Lines().empty());
    Steps(1);
    EXPECT_TRUE(Physics::Raycast(Ray({0.2f, 1, 0.2f}, {0, -1, 0})));

    // An empty mesh is no shape at all.
    mesh.SetMesh({}, {});
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(Ray({0.2f, 1, 0.2f}, {0, -1, 0})));
}

TEST_F(MeshColliderTest, ScaledMeshGrowsWithTheTransform) {
    MeshCollider& ramp = Ramp("slopeTrack");
    ramp.transform().SetLocalScale({2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.point.y, 0.04f, 1e-4f);
    EXPECT_NEAR(ramp.bounds().max().y, 0.08f, 1e-6f);
}

TEST_F(MeshColliderTest, AOneSidedMeshHoldsABallOnItsFrontOnly) {
    struct Case {
        const char* name;
        // The floor's triangles face up (cross(b - a, c - a) points to +y).
        bool facesUp;
        bool oneSided;
        bool holds;
    };
    const Case cases[] = {
        {"front up, one-sided", true, true, true},
        {"front down, one-sided", false, true, false},
        {"front down, two-sided", false, false, true},
        {"front up, two-sided", true, false, true},
    };
    // Side by side, a floor and a ball dropped onto it for each case.
    std::vector<GameObject*> balls;
    std::vector<MeshCollider*> floors;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const float x = static_cast<float>(i);
        auto& mesh = GameObject::Create("floor").AddComponent<MeshCollider>();
        mesh.oneSided = c.oneSided;
        floors.push_back(&mesh);
        const std::vector<Vector3> corners = {{x - 0.1f, 0, -0.1f}, {x - 0.1f, 0, 0.1f}, {x + 0.1f, 0, 0.1f}, {x + 0.1f, 0, -0.1f}};
        mesh.SetMesh(corners, c.facesUp ? std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3} : std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
        GameObject& ball = GameObject::Create("ball");
        ball.transform().SetPosition({x + 0.01f, 0.03f, 0.02f});
        ball.AddComponent<engine::SphereCollider>().radius = 0.012f;
        ball.AddComponent<engine::Rigidbody>();
        balls.push_back(&ball);
    }
    Steps(50);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (c.holds) {
            EXPECT_NEAR(balls[i]->transform().position().y, 0.012f, 0.001f);
        } else {
            EXPECT_LT(balls[i]->transform().position().y, -0.05f);
        }
        // Ray casts meet the floor from either side whatever its contacts.
        const float x = static_cast<float>(i) + 0.05f;
        for (const float from : {-1.0f, 1.0f}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(Ray({x, from, 0.05f}, {0, -from, 0}), hit));
            EXPECT_EQ(hit.collider, floors[i]);
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace physics_test
