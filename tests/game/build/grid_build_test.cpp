#include "game/build/grid_build.h"
#include "game/build/shared_rules.h"

#include <random>
#include <set>

#include "engine/core/game_object.h"
#include "game/build/transparent_object.h"
#include "engine/render/mesh_renderer.h"
#include "game/assets/catalogue.h"
#include "game/build/item_build.h"
#include "tests/game/build/build_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// A bare grid object with its three children, at the given origin.
GridBuild& BareGrid(const Vector3& origin) {
    GameObject& object = GameObject::Create("Grid");
    object.transform().SetPosition(origin);
    GameObject::Create("PlacementDisplay", &object.transform());
    GameObject::Create("Objects", &object.transform());
    GameObject::Create("Stacks", &object.transform());
    return object.AddComponent<GridBuild>();
}

// The cell search as the game describes it: the first cell nearer than 0.05, else cell 0.
int LinearCellSearch(const GridBuild& grid, const Vector3& p) {
    for (std::size_t n = 0; n < grid.gridPosition.size(); ++n) {
        if (Vector3::Distance(grid.gridPosition[n], p) < 0.05f) return static_cast<int>(n);
    }
    return 0;
}

using GridBuildTest = BuildTest;

TEST_F(GridBuildTest, LatticeOfWidthFourOneLevel) {
    GridBuild& grid = BareGrid(Vector3(0, 0, 0));
    grid.CreateGrid(4, 1);
    ASSERT_EQ(grid.gridPosition.size(), 32u);
    ASSERT_EQ(grid.hadObject.size(), 32u);
    EXPECT_EQ(grid.gridY, (std::vector<float>{0.0f, 0.08f}));
    EXPECT_EQ(grid.gridPosition[0], Vector3(-0.2f, 0, -0.2f));
    EXPECT_EQ(grid.gridPosition[1], Vector3(-0.2f, 0, -0.1f));
    EXPECT_EQ(grid.gridPosition[4], Vector3(-0.1f, 0, -0.2f));
    EXPECT_EQ(grid.gridPosition[16], Vector3(-0.2f, 0.08f, -0.2f));
    EXPECT_FLOAT_EQ(grid.SizeXZ(), 0.4f);
    EXPECT_FLOAT_EQ(grid.SizeY(), 0.08f);
    for (bool taken : grid.hadObject) EXPECT_FALSE(taken);
}

TEST_F(GridBuildTest, SnapsWithHalvesToEven) {
    GridBuild& grid = BareGrid(Vector3(0, 0, 0));
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{0.25f, 0, 0}, {0.2f, 0, 0}},  {{0.35f, 0, 0}, {0.4f, 0, 0}},  {{0.05f, 0, 0}, {0, 0, 0}},
        {{-0.15f, 0, 0}, {-0.2f, 0, 0}}, {{0, 0.12f, 0}, {0, 0.16f, 0}}, {{0, 0.2f, 0}, {0, 0.16f, 0}},
        {{0, 0.1f, 0}, {0, 0.08f, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 got = grid.GetNearestPointOnGrid(c.in);
        EXPECT_TRUE(Vector3::Approx(got, c.out, 1e-6f)) << c.in << " -> " << got;
    }
}

TEST_F(GridBuildTest, BoundsTestAndPointsBetweenCells) {
    GridBuild& grid = BareGrid(Vector3(0, 0, 0));
    grid.CreateGrid(10, 1);
    EXPECT_TRUE(grid.CheckHadObject(Vector3(0.45f, 0, 0)));
    EXPECT_TRUE(grid.CheckHadObject(Vector3(0, 0, 0.45f)));
    EXPECT_FALSE(grid.CheckHadObject(Vector3(0.4f, 0, 0.4f)));
    // Exactly minX - 0.05 and maxX - 0.05 are outside.
    EXPECT_TRUE(grid.CheckHadObject(Vector3(-0.5f - 0.05f, 0, 0)));
    EXPECT_TRUE(grid.CheckHadObject(Vector3(0.5f - 0.05f, 0, 0)));

    // A point exactly 0.05 from its nearest cell matches none and stands for cell 0.
    const Vector3 between(0.05f, 0, 0);
    ASSERT_EQ(Vector3::Distance(between, Vector3(0, 0, 0)), 0.05f);
    ASSERT_EQ(Vector3::Distance(between, Vector3(0.1f, 0, 0)), 0.05f);
    EXPECT_EQ(grid.GetCellHasObject(between), 0);
    grid.SetCellHadObject(between);
    EXPECT_TRUE(grid.hadObject[0]);
    EXPECT_TRUE(grid.CheckHadObject(between));
    // No height test: far above the lattice the flag of cell 0 answers.
    EXPECT_TRUE(grid.CheckHadObject(Vector3(0.1f, 5.0f, 0.1f)));
}

TEST_F(GridBuildTest, CellSearchAnswersAsTheLinearScan) {
    GridBuild& grid = BareGrid(Vector3(0.013f, 0.02f, -0.007f));
    grid.CreateGrid(20, 3);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-1.2f, 1.2f), y(-0.2f, 0.5f), jitter(-0.06f, 0.06f);
    std::uniform_int_distribution<std::size_t> cell(0, grid.gridPosition.size() - 1);
    int matched = 0;
    for (int n = 0; n < 200000; ++n) {
        Vector3 p;
        switch (n % 4) {
            case 0: p = Vector3(x(rng), y(rng), x(rng)); break;
            case 1: p = grid.gridPosition[cell(rng)] + Vector3(jitter(rng), jitter(rng), jitter(rng)); break;
            case 2: {
                // Halfway between two levels: both are nearer than 0.05, the lower must win.
                const Vector3 c = grid.gridPosition[cell(rng)];
                p = Vector3(c.x + jitter(rng) * 0.3f, c.y + 0.04f, c.z + jitter(rng) * 0.3f);
                break;
            }
            default: {
                // Points on the 0.05 rim of a cell, where rounding decides.
                const Vector3 c = grid.gridPosition[cell(rng)];
                p = Vector3(c.x + 0.05f, c.y, c.z - 0.05f * (n % 3 == 0));
                break;
            }
        }
        const int expected = LinearCellSearch(grid, p);
        ASSERT_EQ(grid.GetCellHasObject(p), expected) << p;
        matched += expected != 0;
    }
    EXPECT_GT(matched, 50000);
}

TEST_F(GridBuildTest, HalfwayBetweenLevelsTakesTheLowerLevel) {
    GridBuild& grid = BareGrid(Vector3(0, 0, 0));
    grid.CreateGrid(4, 2);
    const int lower = grid.GetCellHasObject(Vector3(0, 0.04f, 0));
    EXPECT_EQ(grid.gridPosition[static_cast<std::size_t>(lower)], Vector3(0, 0, 0));
    // 0.041 from level 1 and 0.039 from level 2: the first in generation order wins.
    const int middle = grid.GetCellHasObject(Vector3(0, 0.121f, 0));
    EXPECT_TRUE(Vector3::Approx(grid.gridPosition[static_cast<std::size_t>(middle)], Vector3(0, 0.08f, 0), 1e-6f));
    const int upper = grid.GetCellHasObject(Vector3(0, 0.15f, 0));
    EXPECT_TRUE(Vector3::Approx(grid.gridPosition[static_cast<std::size_t>(upper)], Vector3(0, 0.16f, 0), 1e-6f));
}

TEST_F(GridBuildTest, PlanesSizedToTheGrid) {
    GridBuild& grid = GameScene(12, 2, 3);
    EXPECT_TRUE(Vector3::Approx(grid.plane->transform().localScale(), Vector3(0.12f, 0.1f, 0.12f), 1e-6f));
    EXPECT_TRUE(Vector3::Approx(grid.gridPlane->transform().localScale(), Vector3(0.12f, 0.1f, 0.12f), 1e-6f));
    EXPECT_NEAR(grid.gridMaterial->mainTextureScale.x, 12.0f, 1e-4f);
    EXPECT_NEAR(grid.gridMaterial->mainTextureScale.y, 12.0f, 1e-4f);
    // The level plane draws that material, so the texture shows one tile per cell.
    auto* renderer = grid.gridPlane->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial(), grid.gridMaterial);
    ASSERT_NE(grid.gridMaterial->mainTexture, nullptr);
    EXPECT_EQ(grid.gridPosition.size(), 3u * 12u * 12u);
}

TEST_F(GridBuildTest, NewGameGatesOnTwoSidesOneCellEachBelowTheTop) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        GridBuild& grid = GameScene(8, 2, seed);
        engine::Transform* placed = grid.PlacedObjects();
        ASSERT_EQ(placed->childCount(), 2u);
        int taken = 0;
        for (bool t : grid.hadObject) taken += t;
        EXPECT_EQ(taken, 2);
        std::set<int> sides;
        const float low = -0.4f, high = 0.3f;
        for (std::size_t g = 0; g < 2; ++g) {
            const Vector3 p = placed->GetChild(g)->position();
            const float yaw = placed->GetChild(g)->eulerAngles().y;
            int side = -1;
            if (std::fabs(p.x - low) < 1e-5f && std::fabs(yaw - 270.0f) < 1e-3f) side = 0;
            else if (std::fabs(p.x - high) < 1e-5f && std::fabs(yaw - 90.0f) < 1e-3f) side = 1;
            else if (std::fabs(p.z - low) < 1e-5f && std::fabs(yaw - 180.0f) < 1e-3f) side = 2;
            else if (std::fabs(p.z - high) < 1e-5f && std::fabs(yaw) < 1e-3f) side = 3;
            ASSERT_NE(side, -1) << p << " yaw " << yaw;
            sides.insert(side);
            // Never the first cell of its edge; a level below the top one.
            const float along = side < 2 ? p.z : p.x;
            EXPECT_GT(along, low + 0.05f);
            EXPECT_LT(p.y, 0.02f + 0.16f - 0.04f);
            EXPECT_TRUE(grid.hadObject[static_cast<std::size_t>(grid.GetCellHasObject(p))]);
        }
        EXPECT_EQ(sides.size(), 2u);
    }
}

TEST_F(GridBuildTest, GatesNeverShareOrTouchACornerCell) {
    // On the smallest grid two neighbouring sides often meet at a corner; a finish gate on or
    // beside the start gate's cell leaves no room for a track between them.
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        GridBuild& grid = GameScene(4, 1, seed);
        engine::Transform* placed = grid.PlacedObjects();
        ASSERT_EQ(placed->childCount(), 2u);
        const Vector3 a = placed->GetChild(0)->position();
        const Vector3 b = placed->GetChild(1)->position();
        EXPECT_FALSE(GridBuild::GatesTooClose(a, b)) << a << " and " << b;
        int taken = 0;
        for (bool t : grid.hadObject) taken += t;
        EXPECT_EQ(taken, 2);
    }
}

// The rule the game server keeps too (server/shared/names.json): on one level, the start gate's
// cell and the eight around it are too close; two cells away or another level is not.
TEST(GatesTooCloseTest, OnOrBesideTheStartCellOnItsLevel) {
    const Vector3 start{0.1f, 0.02f, 0.3f};
    const struct {
        Vector3 finish;
        bool tooClose;
    } cases[] = {
        {{0.1f, 0.02f, 0.3f}, true},   {{0.0f, 0.02f, 0.3f}, true},  {{0.2f, 0.02f, 0.2f}, true},
        {{0.0f, 0.02f, 0.4f}, true},   {{-0.1f, 0.02f, 0.3f}, false}, {{0.1f, 0.02f, 0.1f}, false},
        {{0.1f, 0.10f, 0.3f}, false},  {{0.3f, 0.02f, 0.4f}, false},
    };
    EXPECT_EQ(kGateApartCells, 2);
    for (const auto& c : cases) EXPECT_EQ(GridBuild::GatesTooClose(start, c.finish), c.tooClose) << c.finish;
}

TEST_F(GridBuildTest, LevelSelectionShowsHigherObjectsSeeThrough) {
    GridBuild& grid = GameScene(8, 3, 5);
    ItemBuild& controller = *ItemBuild::Instance.Get();
    ASSERT_EQ(controller.transparentMaterial.size(), 1u);
    EXPECT_TRUE(controller.transparentMaterial[0]->transparent());
    // Straights on levels 0, 1 and 2 next to the two gates.
    engine::Transform* placed = grid.PlacedObjects();
    std::vector<engine::MeshRenderer*> renderers;
    for (int level = 0; level < 3; ++level) {
        grid.SetTrackObject(catalogue::Pieces()[0].prefab, Vector3(0, 0.02f + 0.08f * static_cast<float>(level), 0), engine::Quaternion::identity());
        renderers.push_back(placed->GetChild(placed->childCount() - 1)->gameObject().GetComponent<engine::MeshRenderer>());
        ASSERT_NE(renderers.back(), nullptr);
    }
    const auto normal = catalogue::PieceMaterials(0);
    grid.SetActiveGridYSelect(Vector3(0, 0.02f + 0.08f, 0));
    EXPECT_NEAR(grid.gridPlane->transform().position().y, 0.1f, 1e-6f);
    EXPECT_EQ(renderers[0]->sharedMaterials, normal);
    EXPECT_EQ(renderers[1]->sharedMaterials, normal);
    EXPECT_EQ(renderers[2]->sharedMaterials, controller.transparentMaterial);
    // The gates follow the same rule by their own height.
    for (std::size_t g = 0; g < 2; ++g) {
        GameObject& gate = placed->GetChild(g)->gameObject();
        const bool above = gate.transform().position().y > 0.1f + 0.01f;
        EXPECT_EQ(gate.GetComponent<engine::MeshRenderer>()->sharedMaterials,
                  above ? controller.transparentMaterial : gate.GetComponent<TransparentObject>()->materialsObject);
    }
    grid.ReturnColorObjects();
    EXPECT_EQ(renderers[2]->sharedMaterials, normal);
}

}  // namespace
