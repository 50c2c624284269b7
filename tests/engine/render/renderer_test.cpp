#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/platform/offscreen_context.h"
#include "engine/render/camera_target.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

constexpr int kSize = 64;
// One step of 8-bit colour, and a little more for rounding on the way.
constexpr float kTolerance = 3.0f / 255.0f;
const Color kSky(0.53f, 0.78f, 0.96f, 1.0f);

// Every pixel of the block [x0, x1) x [y0, y1) (from the bottom-left) is close to expected.
::testing::AssertionResult RegionIs(const Texture2D& picture, int x0, int y0, int x1, int y1, const Color& expected,
                                    float tolerance = kTolerance) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color c = picture.GetPixel(x, y);
            if (std::fabs(c.r - expected.r) > tolerance || std::fabs(c.g - expected.g) > tolerance ||
                std::fabs(c.b - expected.b) > tolerance) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << c << ", expected " << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

Color Shade(const Color& albedo, const Color& ambient, float lightAmount) {
    const auto channel = [&](float a, float amb) { return std::min(a * (amb + lightAmount), 1.0f); };
    return {channel(albedo.r, ambient.r), channel(albedo.g, ambient.g), channel(albedo.b, ambient.b), 1.0f};
}

// An engine with a real offscreen GL context and a camera at (0, 0, -5) looking down +z into
// a 64x64 render texture.
class RendererScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.Open(kSize, kSize)) << "The GL tests need an offscreen OpenGL context (SDL_VIDEODRIVER=offscreen "
                                                   "on Mesa): "
                                                << context.error();
        renderer = &engine.Module<Renderer>();
        auto& cameraObject = GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0, 0, -5});
        camera = &cameraObject.AddComponent<Camera>();
        camera->backgroundColor = kSky;
        target = std::make_shared<RenderTexture>(kSize, kSize);
        SetTargetTexture(*camera, target);
    }

    MeshRenderer& AddBox(const Vector3& at, const Vector3& size, std::shared_ptr<Material> material) {
        auto& object = GameObject::Create("Box");
        object.transform().SetPosition(at);
        object.transform().SetLocalScale(size);
        return object.AddComponent<MeshRenderer>(primitives::Cube(), std::move(material));
    }

    MeshRenderer& AddQuad(const Vector3& at, float size, std::shared_ptr<Material> material) {
        auto& object = GameObject::Create("Quad");
        object.transform().SetPosition(at);
        object.transform().SetLocalScale({size, size, 1});
        return object.AddComponent<MeshRenderer>(primitives::Quad(), std::move(material));
    }

    Light& AddLight(const Vector3& direction, float intensity) {
        auto& object = GameObject::Create("Sun");
        object.transform().LookAt(direction);
        auto& light = object.AddComponent<Light>();
        light.intensity = intensity;
        return light;
    }

    std::shared_ptr<Texture2D> Frame() {
        engine.Step(0.02f);
        return target->ReadPixelsRGB24();
    }

    Engine engine{{.headless = false}};
    OffscreenContext context;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<RenderTexture> target;
};

}  // namespace

TEST_F(RendererScene, LitBoxInTheCentreSkyInTheCorners) {
    const Color albedo(0.8f, 0.4f, 0.2f);
    AddBox({0, 0, 0}, {2, 2, 2}, std::make_shared<Material>("Box", albedo));
    // Along the view: the light meets the face the camera sees head on.
    AddLight({0, 0, 1}, 0.5f);
    const auto frame = Frame();
    ASSERT_EQ(frame->width(), kSize);
    ASSERT_EQ(frame->height(), kSize);
    EXPECT_EQ(frame->format(), TextureFormat::RGB24);
    EXPECT_TRUE(RegionIs(*frame, 28, 28, 36, 36, Shade(albedo, renderer->ambientColor, 0.5f)));
    for (const auto& [x, y] : {std::pair{0, 0}, {kSize - 4, 0}, {0, kSize - 4}, {kSize - 4, kSize - 4}}) {
        EXPECT_TRUE(RegionIs(*frame, x, y, x + 4, y + 4, kSky)) << "corner " << x << "," << y;
    }
}

TEST_F(RendererScene, ShadingFollowsTheLightDirection) {
    const Color albedo(0.6f, 0.6f, 0.6f);
    auto material = std::make_shared<Material>("Box", albedo);
    AddBox({0, 0, 0}, {2, 2, 2}, material);
    auto& light = AddLight({0, 0, 1}, 0.4f);
    EXPECT_TRUE(RegionIs(*Frame(), 30, 30, 34, 34, Shade(albedo, renderer->ambientColor, 0.4f)));
    // Lit from behind, the visible face gets the ambient light alone.
    light.transform().LookAt({0, 0, -1});
    light.transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(RegionIs(*Frame(), 30, 30, 34, 34, Shade(albedo, renderer->ambientColor, 0.0f)));
    // At 60 degrees, half the light.
    light.transform().SetRotation(Quaternion::Euler({0, 60, 0}));
    EXPECT_TRUE(RegionIs(*Frame(), 30, 30, 34, 34, Shade(albedo, renderer->ambientColor, 0.2f), 4.0f / 255.0f));
    // Unlit shows the colour itself.
    material->lit = false;
    EXPECT_TRUE(RegionIs(*Frame(), 30, 30, 34, 34, albedo));
}

TEST_F(RendererScene, SeeThroughQuadBlendsOverBoxAndSky) {
    const Color boxColor(0.2f, 0.3f, 0.9f);
    auto glass = std::make_shared<Material>("Glass", Color(1, 1, 1, 0.5f));
    glass->renderMode = RenderMode::Transparent;
    glass->lit = false;
    // Created before the box: the opaque box must still be drawn first.
    AddQuad({-1.0f, 0, -2}, 2.0f, glass);
    auto box = std::make_shared<Material>("Box", boxColor);
    box->lit = false;
    AddBox({0, 0, 0}, {2, 2, 2}, box);
    const auto frame = Frame();
    const auto half = [](const Color& under) { return Color(0.5f + under.r * 0.5f, 0.5f + under.g * 0.5f, 0.5f + under.b * 0.5f); };
    // Left of centre: glass over the box; far left: glass over the sky; right: box alone.
    EXPECT_TRUE(RegionIs(*frame, 27, 30, 30, 34, half(boxColor)));
    EXPECT_TRUE(RegionIs(*frame, 14, 30, 17, 34, half(kSky)));
    EXPECT_TRUE(RegionIs(*frame, 34, 30, 38, 34, boxColor));
}

TEST_F(RendererScene, SeeThroughObjectsBlendBackToFront) {
    auto nearMaterial = std::make_shared<Material>("Near", Color(1, 0, 0, 0.5f));
    auto farMaterial = std::make_shared<Material>("Far", Color(0, 0, 1, 0.5f));
    for (auto* m : {nearMaterial.get(), farMaterial.get()}) {
        m->renderMode = RenderMode::Transparent;
        m->lit = false;
    }
    // The near one registered first: drawing in creation order would put blue on top.
    AddQuad({0, 0, -2}, 3.0f, nearMaterial);
    AddQuad({0, 0, 0}, 3.0f, farMaterial);
    const Color behind = Color(0, 0, 0.5f) + kSky * 0.5f;
    const Color expected = Color(0.5f, 0, 0) + behind * 0.5f;
    EXPECT_TRUE(RegionIs(*Frame(), 30, 30, 34, 34, expected));
}

TEST_F(RendererScene, TexturedMaterialTilesItsTexture) {
    // Two texels: black on the left, white on the right, point sampled.
    auto texture = std::make_shared<Texture2D>(2, 1, TextureFormat::RGB24);
    texture->filterMode = FilterMode::Point;
    texture->SetPixels({Color::black(), Color::white()});
    auto material = std::make_shared<Material>("Tiles");
    material->lit = false;
    material->mainTexture = texture;
    material->mainTextureScale = {2, 1};
    AddQuad({0, 0, 0}, 2.0f * 5.0f * std::tan(30.0f * 3.14159265f / 180.0f), material);
    const auto frame = Frame();
    // The quad fills the view; two tiles across give black, white, black, white quarters.
    EXPECT_TRUE(RegionIs(*frame, 2, 30, 14, 34, Color::black()));
    EXPECT_TRUE(RegionIs(*frame, 18, 30, 30, 34, Color::white()));
    EXPECT_TRUE(RegionIs(*frame, 34, 30, 46, 34, Color::black()));
    EXPECT_TRUE(RegionIs(*frame, 50, 30, 62, 34, Color::white()));
}

TEST_F(RendererScene, BoxShadowFallsOnTheGroundAwayFromTheLight) {
    camera->transform().SetPosition({0, 6, -6});
    camera->transform().LookAt({0, 0, 0});
    auto ground = std::make_shared<Material>("Ground", Color(0.9f, 0.9f, 0.9f));
    auto& plane = GameObject::Create("Ground");
    plane.transform().SetLocalScale({0.6f, 1, 0.6f});
    plane.AddComponent<MeshRenderer>(primitives::Plane(1), ground).castShadows = false;
    AddBox({0, 0.5f, 0}, {1, 1, 1}, std::make_shared<Material>("Box", Color::red()));
    // Down and towards +x: the shadow lies on the +x side of the box.
    AddLight(Vector3(1, -1, 0).normalized(), 0.8f);
    const auto frame = Frame();
    const auto pixelOf = [&](const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const Color shadowed = pixelOf({1.2f, 0, 0});
    const Color sunny = pixelOf({-1.2f, 0, 0});
    EXPECT_GT(sunny.r, shadowed.r + 0.15f) << "sunny " << sunny << " shadowed " << shadowed;
    // Without shadows both sides are equally lit.
    renderer->shadows = false;
    const auto flat = Frame();
    const Vector3 a = camera->WorldToScreenPoint({1.2f, 0, 0});
    const Vector3 b = camera->WorldToScreenPoint({-1.2f, 0, 0});
    EXPECT_NEAR(flat->GetPixel(static_cast<int>(a.x), static_cast<int>(a.y)).r,
                flat->GetPixel(static_cast<int>(b.x), static_cast<int>(b.y)).r, kTolerance);
}

TEST_F(RendererScene, StillCastersKeepTheirShadowCachedWhileAMovingOneIsDrawnWhereItIsNow) {
    camera->transform().SetPosition({0, 6, -6});
    camera->transform().LookAt({0, 0, 0});
    auto& plane = GameObject::Create("Ground");
    plane.transform().SetLocalScale({0.6f, 1, 0.6f});
    plane.AddComponent<MeshRenderer>(primitives::Plane(1), std::make_shared<Material>("Ground", Color(0.9f, 0.9f, 0.9f))).castShadows = false;
    auto red = std::make_shared<Material>("Box", Color::red());
    AddBox({-2.0f, 0.5f, 1.5f}, {1, 1, 1}, red);
    MeshRenderer& mover = AddBox({0.5f, 0.5f, -1.5f}, {1, 1, 1}, red);
    AddLight(Vector3(1, -1, 0).normalized(), 0.8f);
    // Casters settle after standing still for some frames (fewer than these).
    for (int i = 0; i < 30; ++i) Frame();
    // Drawn once both had settled, and kept since.
    EXPECT_EQ(renderer->shadowCacheRedraws(), 1);

    // One box drives along z: the cache is drawn once without it and then kept.
    std::shared_ptr<Texture2D> frame;
    for (int i = 1; i <= 6; ++i) {
        mover.transform().SetPosition({0.5f, 0.5f, -1.5f + 0.5f * static_cast<float>(i)});
        frame = Frame();
    }
    EXPECT_EQ(renderer->shadowCacheRedraws(), 2);
    const auto pixelOf = [&](const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // Its shadow lies beside it where it stands now, not where it started.
    const Color now = pixelOf({1.4f, 0, 1.5f});
    const Color before = pixelOf({1.4f, 0, -1.5f});
    EXPECT_GT(before.r, now.r + 0.15f) << "where it was " << before << " where it is " << now;
    // The still box's shadow stays.
    EXPECT_GT(before.r, pixelOf({-1.1f, 0, 1.5f}).r + 0.15f);
}

// Still casters first, then only moving ones: the shadows of those that went leave nothing
// behind, in the cache or in the moving casters' map.
TEST_F(RendererScene, ShadowsOfCastersThatWentAwayLeaveNoTrace) {
    camera->transform().SetPosition({0, 6, -6});
    camera->transform().LookAt({0, 0, 0});
    auto& plane = GameObject::Create("Ground");
    plane.transform().SetLocalScale({0.6f, 1, 0.6f});
    plane.AddComponent<MeshRenderer>(primitives::Plane(1), std::make_shared<Material>("Ground", Color(0.9f, 0.9f, 0.9f))).castShadows = false;
    auto red = std::make_shared<Material>("Box", Color::red());
    MeshRenderer& still = AddBox({-2.0f, 0.5f, 1.5f}, {1, 1, 1}, red);
    MeshRenderer& mover = AddBox({0.5f, 0.5f, -1.5f}, {1, 1, 1}, red);
    AddLight(Vector3(1, -1, 0).normalized(), 0.8f);
    std::shared_ptr<Texture2D> frame;
    const auto redOf = [&](const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)).r;
    };
    for (int i = 0; i < 30; ++i) frame = Frame();
    const float shadowed = redOf({-1.1f, 0, 1.5f});
    const float sunny = redOf({-1.1f, 0, -0.5f});
    ASSERT_GT(sunny, shadowed + 0.15f);

    still.gameObject().SetActive(false);
    for (int i = 1; i <= 4; ++i) {
        mover.transform().SetPosition({0.5f, 0.5f, -1.5f + 0.5f * static_cast<float>(i)});
        frame = Frame();
    }
    // The light's box now fits the mover alone: whatever stayed behind in either map would
    // fall somewhere else on the ground, so all of it is looked at.
    for (float x = -2.5f; x <= 2.5f; x += 0.25f) {
        for (float z = -2.5f; z <= 2.5f; z += 0.25f) {
            const bool underMover = x > -0.3f && x < 2.4f && z > -0.3f && z < 2.6f;  // or hidden behind it
            if (!underMover) {
                EXPECT_NEAR(redOf({x, 0, z}), sunny, 0.03f) << "a shadow left at " << x << ", " << z;
            }
        }
    }
    EXPECT_GT(sunny, redOf({1.4f, 0, 0.5f}) + 0.15f) << "the mover's shadow is where it stands";

    mover.gameObject().SetActive(false);
    frame = Frame();
    EXPECT_NEAR(redOf({1.4f, 0, 0.5f}), sunny, 0.03f);
}

// The cars stand still in the frames that run no physics step: a caster that stops now and
// then stays out of the cache, which is not drawn again for it.
TEST_F(RendererScene, ACasterThatStopsNowAndThenLeavesTheCacheAlone) {
    AddBox({-2.0f, 0.5f, 1.5f}, {1, 1, 1}, std::make_shared<Material>("Box", Color::red()));
    MeshRenderer& car = AddBox({0.5f, 0.5f, -1.5f}, {1, 1, 1}, std::make_shared<Material>("Car", Color::blue()));
    AddLight(Vector3(1, -1, 0).normalized(), 0.8f);
    for (int i = 0; i < 30; ++i) Frame();
    const int settled = renderer->shadowCacheRedraws();
    float z = -1.5f;
    for (int i = 0; i < 60; ++i) {
        if (i % 6 != 5) car.transform().SetPosition({0.5f, 0.5f, z += 0.02f});
        Frame();
    }
    EXPECT_EQ(renderer->shadowCacheRedraws(), settled + 1) << "drawn once without the car, then kept";
}

TEST_F(RendererScene, ParticlesShowAsSpotsInFrontOfTheCamera) {
    auto& object = GameObject::Create("Effect");
    auto& ps = object.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.burstCount = 1;
    ps.emissionRate = 0;
    ps.startSpeed = 0;
    ps.startSize = 1.0f;
    ps.startLifetime = 10.0f;
    ps.startColor = Color(1, 0, 0, 1);
    ps.endColor = Color(1, 0, 0, 1);
    ps.Play();
    const auto frame = Frame();
    // The centre of the soft spot is nearly the particle colour; the corners stay sky.
    const Color centre = frame->GetPixel(32, 32);
    EXPECT_GT(centre.r, 0.9f) << centre;
    EXPECT_LT(centre.b, 0.3f) << centre;
    EXPECT_TRUE(RegionIs(*frame, 0, 0, 4, 4, kSky));
}

TEST_F(RendererScene, InactiveAndDisabledRenderersAreNotDrawn) {
    auto& box = AddBox({0, 0, 0}, {2, 2, 2}, std::make_shared<Material>("Box", Color::red()));
    box.SetEnabled(false);
    EXPECT_TRUE(RegionIs(*Frame(), 28, 28, 36, 36, kSky));
    box.SetEnabled(true);
    box.gameObject().SetActive(false);
    EXPECT_TRUE(RegionIs(*Frame(), 28, 28, 36, 36, kSky));
}

TEST_F(RendererScene, ObjectsOutsideTheViewAreSkippedAndEdgeOnesKept) {
    auto red = std::make_shared<Material>("Box", Color::red());
    AddBox({0, 0, 0}, {1, 1, 1}, red);      // in view
    AddBox({0, 0, -20}, {1, 1, 1}, red);    // behind the camera
    AddBox({40, 0, 0}, {1, 1, 1}, red);     // far to the side
    AddBox({2.9f, 0, 0}, {2, 2, 2}, red);   // half across the edge of the view
    renderer->shadows = false;
    Frame();
    EXPECT_EQ(renderer->drawnInstances(), 2);
}

TEST_F(RendererScene, CopiesOfOneMeshInOneLookShareOneDrawAndEachShowsWhereItStands) {
    auto red = std::make_shared<Material>("Red", Color::red());
    auto green = std::make_shared<Material>("Green", Color::green());
    const auto cube = primitives::Cube();
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        auto& object = GameObject::Create("Copy");
        object.transform().SetPosition({x, 0, 0});
        object.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        object.AddComponent<MeshRenderer>(cube, red);
    }
    auto& other = GameObject::Create("Other");
    other.transform().SetPosition({0, 2, 0});
    other.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    other.AddComponent<MeshRenderer>(cube, green);
    renderer->shadows = false;
    const auto frame = Frame();
    EXPECT_EQ(renderer->drawCalls(), 2);
    EXPECT_EQ(renderer->drawnInstances(), 4);
    // Each copy stands where its own transform puts it.
    const auto at = [&](const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        EXPECT_GT(at({x, 0, 0}).r, 0.5f) << x;
        EXPECT_LT(at({x, 0, 0}).g, 0.3f) << x;
    }
    EXPECT_GT(at({0, 2, 0}).g, 0.5f);
    EXPECT_TRUE(RegionIs(*frame, 0, 0, 4, 4, kSky));
}

TEST_F(RendererScene, MainCameraIntoAZeroSizedWindowKeepsDrawingIntoOnePixel) {
    // Only the main camera draws, into the window, with one box in its view.
    camera->SetEnabled(false);
    renderer->shadows = false;
    auto& main = GameObject::Create("Main");
    main.SetTag("MainCamera");
    main.transform().SetPosition({0, 0, -5});
    auto& view = main.AddComponent<Camera>();
    AddBox({0, 0, 0}, {1, 1, 1}, std::make_shared<Material>("Box", Color::red()));
    Screen::SetSize(kSize, kSize);
    engine.Step(0.02f);
    EXPECT_EQ(renderer->drawCalls(), 1);
    // A minimised window reports no size: the screen keeps one pixel, so the view keeps a
    // usable projection and draws the same scene, with nothing lost from view.
    Screen::SetSize(0, 0);
    engine.Step(0.02f);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(view.pixelWidth(), 1);
    EXPECT_TRUE(std::isfinite(view.aspect()));
    EXPECT_EQ(renderer->drawCalls(), 1);
    Screen::SetSize(kSize, kSize);
    engine.Step(0.02f);
    EXPECT_EQ(view.pixelWidth(), kSize);
    EXPECT_EQ(renderer->drawCalls(), 1);
}

TEST(RendererHeadless, DrawsNothingAndReadsBlackPictures) {
    OffscreenContext context;
    ASSERT_TRUE(context.Open()) << context.error();
    // A context exists, but a headless engine must make no GL calls.
    Engine engine({.headless = true});
    auto& renderer = engine.Module<Renderer>();
    auto& object = GameObject::Create("Camera");
    auto& camera = object.AddComponent<Camera>();
    auto texture = std::make_shared<RenderTexture>(8, 4);
    SetTargetTexture(camera, texture);
    GameObject::Create("Box").AddComponent<MeshRenderer>(primitives::Cube(), std::make_shared<Material>());
    engine.StepFrames(3, 0.02f);
    EXPECT_FALSE(renderer.DrawView(renderer.ViewOf(camera)));
    EXPECT_EQ(texture->framebuffer(), 0u);
    const auto picture = texture->ReadPixelsRGB24();
    EXPECT_EQ(picture->width(), 8);
    EXPECT_EQ(picture->height(), 4);
    EXPECT_TRUE(RegionIs(*picture, 0, 0, 8, 4, Color::black(), 0.0f));
}
