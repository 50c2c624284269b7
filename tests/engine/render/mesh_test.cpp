#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/mesh.h"
#include "engine/render/primitives.h"

using namespace engine;

TEST(Mesh, ClockwiseTriangleSeenFromTheCameraFacesTheCamera) {
    // A camera at -z looking down +z sees a -> b -> c go clockwise.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2});
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.normals().size(), 3u);
    for (const Vector3& n : mesh.normals()) EXPECT_TRUE(Vector3::Approx(n, Vector3::back())) << n;
}

TEST(Mesh, RecalculatedCubeNormalsMatchItsFaces) {
    auto cube = primitives::Cube();
    const std::vector<Vector3> built = cube->normals();
    cube->SetNormals({});
    cube->RecalculateNormals();
    ASSERT_EQ(cube->normals().size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) EXPECT_TRUE(Vector3::Approx(cube->normals()[i], built[i])) << i;
}

TEST(Mesh, SharedVertexNormalWeighsFacesByArea) {
    // Two triangles share vertex 0: a big one facing -z and a small one facing +y.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2, 0, 3, 4});
    mesh.RecalculateNormals();
    const Vector3 shared = mesh.normals()[0];
    // Big face: cross length 4 along -z; small face: length 1 along +y.
    EXPECT_TRUE(Vector3::Approx(shared, Vector3(0, 1, -4).normalized())) << shared;
    EXPECT_TRUE(Vector3::Approx(mesh.normals()[3], Vector3::up())) << mesh.normals()[3];
}

TEST(Mesh, UnusedVertexGetsUpNormal) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}});
    mesh.SetTriangles({0, 1, 2});
    mesh.RecalculateNormals();
    EXPECT_EQ(mesh.normals()[3], Vector3::up());
}

TEST(Mesh, BoundsFollowTheVertices) {
    Mesh mesh;
    mesh.SetVertices({{-1, 2, 3}, {4, -5, 6}, {0, 0, -7}});
    EXPECT_EQ(mesh.bounds().min(), Vector3(-1, -5, -7));
    EXPECT_EQ(mesh.bounds().max(), Vector3(4, 2, 6));
    mesh.Clear();
    EXPECT_EQ(mesh.bounds().size(), Vector3::zero());
}

TEST(Mesh, PlaneIsTenUnitsAcrossFacingUp) {
    auto plane = primitives::Plane(4);
    EXPECT_TRUE(Vector3::Approx(plane->bounds().size(), Vector3(10, 0, 10)));
    const auto normals = plane->normals();
    plane->RecalculateNormals();
    for (const Vector3& n : plane->normals()) EXPECT_TRUE(Vector3::Approx(n, Vector3::up()));
    EXPECT_EQ(plane->triangles().size(), 4u * 4u * 6u);
}

TEST(Mesh, BadTrianglesAreRefused) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_THROW(mesh.SetTriangles({0, 1}), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles({0, 1, 3}), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles({0, 1, 2}, 1), std::out_of_range);
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles({2, 1, 0}, 1);
    EXPECT_EQ(mesh.triangles().size(), 3u);
}

TEST(Mesh, EveryChangeBumpsTheVersion) {
    Mesh mesh;
    auto last = mesh.version();
    const auto changed = [&] {
        const bool bumped = mesh.version() != last;
        last = mesh.version();
        return bumped;
    };
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    EXPECT_TRUE(changed());
    mesh.SetTriangles({0, 1, 2});
    EXPECT_TRUE(changed());
    mesh.SetUV({{0, 0}, {0, 1}, {1, 0}});
    EXPECT_TRUE(changed());
    mesh.RecalculateNormals();
    EXPECT_TRUE(changed());
    mesh.SetColors({Color::red(), Color::red(), Color::red()});
    EXPECT_TRUE(changed());
}
