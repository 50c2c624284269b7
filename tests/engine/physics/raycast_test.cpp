#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::Camera;
using engine::GameObject;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using engine::Vector3;

class RaycastTest : public PhysicsTest {};

TEST_F(RaycastTest, CameraRayThroughAScreenPointHitsTheNearerOfTwoStackedColliders) {
    // Two pieces on two levels under the camera, which looks straight down.
    GameObject& lower = Box("lower", "piece", {0.1f, 0.0f, 0.1f}, {0.1f, 0.02f, 0.1f});
    GameObject& upper = Box("upper", "piece", {0.1f, 0.08f, 0.1f}, {0.1f, 0.02f, 0.1f});
    GameObject& eye = GameObject::Create("camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 1, 0});
    eye.transform().SetEulerAngles({90, 0, 0});
    eye.AddComponent<Camera>();

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // The screen point under which the pieces' centre lies.
    const Vector3 screen = camera->WorldToScreenPoint({0.1f, 0.09f, 0.1f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(screen), hit));
    EXPECT_EQ(hit.gameObject(), &upper);
    EXPECT_NEAR(hit.point.y, 0.09f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.distance, 0.91f, 1e-3f);

    // With the upper piece gone (switched off) the lower one is hit.
    upper.SetActive(false);
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(screen), hit));
    EXPECT_EQ(hit.gameObject(), &lower);
    EXPECT_NEAR(hit.point.y, 0.01f, 1e-4f);
}

TEST_F(RaycastTest, RaycastAllListsEveryColliderNearestFirst) {
    Box("far", "far", {0, 0, 3}, {1, 1, 1});
    Box("near", "near", {0, 0, 1}, {0.5f, 0.5f, 0.5f});
    auto& sphere = GameObject::Create("ball").AddComponent<engine::SphereCollider>();
    sphere.transform().SetPosition({0, 0, 2});
    sphere.radius = 0.25f;

    const auto hits = Physics::RaycastAll(Ray({0, 0, -1}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name(), "near");
    EXPECT_NEAR(hits[0].distance, 1.75f, 1e-5f);
    EXPECT_EQ(hits[1].gameObject()->name(), "ball");
    EXPECT_NEAR(hits[1].distance, 2.75f, 1e-5f);
    EXPECT_NEAR(hits[1].normal.z, -1.0f, 1e-5f);
    EXPECT_EQ(hits[2].gameObject()->name(), "far");
    EXPECT_NEAR(hits[2].distance, 3.5f, 1e-5f);
}

TEST_F(RaycastTest, LimitsAndFilters) {
    GameObject& volume = Box("volume", "stack", {0, 0, 1}, {0.2f, 0.2f, 0.2f});
    volume.GetComponent<BoxCollider>()->isTrigger = true;
    Box("wall", "wall", {0, 0, 2}, {1, 1, 0.1f});
    const Ray ray({0, 0, 0}, {0, 0, 2});  // normalised by the constructor

    struct Case {
        float maxDistance;
        bool hitTriggers;
        const char* expected;  // null: no hit
    };
    const Case cases[] = {
        {100.0f, true, "volume"},
        {100.0f, false, "wall"},
        {0.85f, true, nullptr},
        {0.95f, false, nullptr},
        {1.96f, false, "wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxDistance << " " << c.hitTriggers);
        RaycastHit hit;
        const bool found = Physics::Raycast(ray, hit, c.maxDistance, c.hitTriggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.gameObject()->name(), c.expected);
        }
    }
}

TEST_F(RaycastTest, RaysStartingInsideABoxDoNotHitIt) {
    Box("room", "room", {0, 0, 0}, {1, 1, 1});
    Box("beyond", "beyond", {0, 0, 2}, {0.5f, 0.5f, 0.5f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.gameObject()->name(), "beyond");
}

TEST_F(RaycastTest, SeesCollidersCreatedAndMovedSinceTheLastStep) {
    Steps(1);
    GameObject& piece = Box("piece", "piece", {5, 0, 0}, {0.1f, 0.1f, 0.1f});
    const Ray down({0.3f, 1, 0.3f}, {0, -1, 0});
    EXPECT_FALSE(Physics::Raycast(down));
    piece.transform().SetPosition({0.3f, 0, 0.3f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.gameObject(), &piece);
    EXPECT_NEAR(hit.point.y, 0.05f, 1e-5f);
}

// The world looks only at colliders whose transforms changed: a move of an ancestor, a move
// to another parent and a move of the new parent must each carry the piece along.
TEST_F(RaycastTest, StaticCollidersFollowTheirAncestorsAndNewParents) {
    GameObject& grid = GameObject::Create("grid");
    GameObject& level = GameObject::Create("level", &grid.transform());
    GameObject& piece = Box("piece", "piece", {0, 0, 0}, {0.1f, 0.1f, 0.1f});
    piece.transform().SetParent(&level.transform());
    GameObject& other = GameObject::Create("other");
    other.transform().SetPosition({-3, 0, 0});
    Steps(2);
    const auto hitX = [](float x) { return Physics::Raycast(Ray({x, 1, 0}, {0, -1, 0})); };
    ASSERT_TRUE(hitX(0));

    grid.transform().SetPosition({2, 0, 0});
    Steps(1);
    EXPECT_FALSE(hitX(0));
    EXPECT_TRUE(hitX(2));

    piece.transform().SetParent(&other.transform(), false);
    EXPECT_TRUE(hitX(-3));
    EXPECT_FALSE(hitX(2));
    Steps(1);
    other.transform().SetPosition({-5, 0, 0});
    EXPECT_TRUE(hitX(-5));
    // The old ancestors no longer move it.
    grid.transform().SetPosition({7, 0, 0});
    Steps(1);
    EXPECT_TRUE(hitX(-5));
    EXPECT_FALSE(hitX(7));
}

TEST_F(RaycastTest, HitsTheRightPartOfACompoundBody) {
    GameObject& car = Car({0, 0, 0});
    car.GetComponent<engine::Rigidbody>()->useGravity = false;
    GameObject& roof = GameObject::Create("roof", &car.transform());
    roof.transform().SetLocalPosition({0, 0.02f, 0});
    roof.AddComponent<BoxCollider>().size = {0.03f, 0.01f, 0.02f};
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.gameObject(), &roof);
    EXPECT_EQ(hit.rigidbody(), car.GetComponent<engine::Rigidbody>());
    EXPECT_NEAR(hit.point.y, 0.025f, 1e-5f);
    ASSERT_TRUE(Physics::Raycast(Ray({0.02f, 1, 0}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.gameObject(), &car);
    EXPECT_NEAR(hit.point.y, 0.01f, 1e-5f);
}

TEST_F(RaycastTest, ScaledAndRotatedBox) {
    GameObject& box = Box("box", "box", {0, 0, 0}, {1, 1, 1});
    box.transform().SetLocalScale({0.1f, 0.2f, 0.1f});
    box.transform().SetEulerAngles({0, 45, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({-1, 0, 0}, {1, 0, 0}), hit));
    // The corner of a 0.1 square turned by 45 degrees points at the ray.
    EXPECT_NEAR(hit.point.x, -0.05f * std::sqrt(2.0f), 1e-5f);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.point.y, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace physics_test
