#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

using namespace engine;

TEST(Material, Defaults) {
    const Material m;
    EXPECT_EQ(m.color, Color::white());
    EXPECT_EQ(m.mainTexture, nullptr);
    EXPECT_EQ(m.mainTextureScale, Vector2::one());
    EXPECT_EQ(m.mainTextureOffset, Vector2::zero());
    EXPECT_EQ(m.renderMode, RenderMode::Opaque);
    EXPECT_TRUE(m.lit);
}

TEST(Material, NamedPropertiesSetTheMainColourAndTiling) {
    Material m;
    m.SetColor("_Color", Color::red());
    m.SetTextureScale("_MainTex", {4, 6});
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    m.SetColor("_EmissionColor", Color::blue());
    m.SetTextureScale("_BumpMap", {9, 9});
    EXPECT_EQ(m.color, Color::red());
    EXPECT_EQ(m.mainTextureScale, Vector2(4, 6));
    EXPECT_EQ(m.mainTextureOffset, Vector2(0.5f, 0));
}

TEST(MeshRenderer, SharedMaterialChangesReachEveryRendererButInstancesStayApart) {
    Engine engine;
    auto paint = std::make_shared<Material>("CarPaint", Color::white());
    auto& a = GameObject::Create("a").AddComponent<MeshRenderer>(primitives::Cube(), paint);
    auto& b = GameObject::Create("b").AddComponent<MeshRenderer>(primitives::Cube(), paint);

    paint->color = Color::green();
    EXPECT_EQ(a.sharedMaterial()->color, Color::green());
    EXPECT_EQ(b.sharedMaterial()->color, Color::green());

    // a takes its own copy; painting it leaves b and the shared material alone.
    a.material()->color = Color::red();
    EXPECT_EQ(a.material()->color, Color::red());
    EXPECT_EQ(a.material()->name, "CarPaint");
    EXPECT_EQ(b.sharedMaterial()->color, Color::green());
    EXPECT_EQ(paint->color, Color::green());
    // The copy is made once.
    EXPECT_EQ(a.material(), a.material());
}

TEST(MeshRenderer, WorldBoundsFollowTheTransform) {
    Engine engine;
    auto& object = GameObject::Create("box");
    auto& r = object.AddComponent<MeshRenderer>(primitives::Cube(), std::make_shared<Material>());
    object.transform().SetPosition({1, 2, 3});
    object.transform().SetLocalScale({2, 4, 6});
    const Bounds b = r.worldBounds();
    EXPECT_TRUE(Vector3::Approx(b.center, {1, 2, 3}));
    EXPECT_TRUE(Vector3::Approx(b.size(), {2, 4, 6}));
}
