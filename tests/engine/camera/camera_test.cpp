#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/math/vector4.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

class CameraTest : public ::testing::Test {
protected:
    engine::Engine engine_{[] {
        engine::EngineOptions options;
        options.screenWidth = 1080;
        options.screenHeight = 1920;
        return options;
    }()};

    static Camera& MakeCamera(const std::string& tag, const Vector3& position, const Vector3& euler) {
        GameObject& object = GameObject::Create("camera");
        object.SetTag(tag);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        return object.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ScreenPointsRoundTripThroughTheWorld) {
    Camera& camera = MakeCamera("MainCamera", {0.3f, 1.2f, -0.8f}, {35, 20, 0});
    for (bool ortho : {false, true}) {
        camera.orthographic = ortho;
        camera.orthographicSize = 0.7f;
        for (const Vector3& screen : {Vector3(540, 960, 2.0f), Vector3(10, 1900, 0.5f), Vector3(1000, 30, 7.0f)}) {
            SCOPED_TRACE(testing::Message() << "ortho " << ortho << " " << screen);
            const Vector3 world = camera.ScreenToWorldPoint(screen);
            EXPECT_TRUE(Vector3::Approx(camera.WorldToScreenPoint(world), screen, 2e-3f)) << camera.WorldToScreenPoint(world);

            // The ray through the same pixel passes through that world point.
            const engine::Ray ray = camera.ScreenPointToRay(screen);
            const Vector3 toPoint = world - ray.origin;
            EXPECT_NEAR(Vector3::Dot(toPoint.normalized(), ray.direction), 1.0f, 1e-5f);
            // It starts on the near plane.
            EXPECT_NEAR(camera.WorldToScreenPoint(ray.origin).z, camera.nearClipPlane, 1e-5f);
        }
    }
}

TEST_F(CameraTest, LooksAlongItsForwardAxisWithYUpAndPixelsFromTheBottomLeft) {
    Camera& camera = MakeCamera("MainCamera", {0, 0, 0}, {0, 90, 0});  // looking along +x
    // A point straight ahead is in the middle of the screen.
    EXPECT_TRUE(Vector3::Approx(camera.WorldToScreenPoint({5, 0, 0}), {540, 960, 5}, 1e-3f));
    // Up in the world is up on the screen; the camera's right (world -z after the turn) is right.
    EXPECT_GT(camera.WorldToScreenPoint({5, 1, 0}).y, 960.0f);
    EXPECT_GT(camera.WorldToScreenPoint({5, 0, -1}).x, 540.0f);
    // The top edge of the screen is half the vertical field of view above the axis.
    const Vector3 top = camera.ScreenToWorldPoint({540, 1920, 1});
    EXPECT_NEAR(top.y, std::tan(30.0f * engine::Mathf::Deg2Rad), 1e-5f);
    EXPECT_NEAR(camera.aspect(), 1080.0f / 1920.0f, 1e-7f);
}

TEST_F(CameraTest, MatricesAgreeWithTheScreenMapping) {
    Camera& camera = MakeCamera("MainCamera", {0.5f, 2, -1}, {40, -30, 0});
    camera.fieldOfView = 45;
    const Vector3 world(0.2f, 0.1f, 0.7f);
    const Vector4 clip = camera.projectionMatrix() * (camera.worldToCameraMatrix() * Vector4(world.x, world.y, world.z, 1));
    const Vector3 screen = camera.WorldToScreenPoint(world);
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 1080, screen.x, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 1920, screen.y, 1e-2f);
    EXPECT_NEAR(clip.w, screen.z, 1e-5f);
    EXPECT_TRUE(Matrix4x4::Approx(camera.cameraToWorldMatrix() * camera.worldToCameraMatrix(), Matrix4x4::identity(), 1e-5f));
    EXPECT_TRUE(Matrix4x4::Approx(camera.worldToCameraMatrix(),
                                  Matrix4x4::LookAt(camera.transform().position(),
                                                    camera.transform().position() + camera.transform().forward(),
                                                    camera.transform().up()),
                                  1e-5f));
}

TEST_F(CameraTest, TargetSizeReplacesTheScreen) {
    Camera& camera = MakeCamera("Untagged", {0, 0, 0}, {0, 0, 0});
    camera.SetTargetSize(256, 128);
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
    EXPECT_TRUE(Vector3::Approx(camera.WorldToScreenPoint({0, 0, 3}), {128, 64, 3}, 1e-4f));
    camera.SetTargetSize(0, 0);
    EXPECT_EQ(camera.pixelWidth(), engine::Screen::width());
}

TEST_F(CameraTest, MainIsTheFirstActiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& other = MakeCamera("Untagged", {}, {});
    Camera& first = MakeCamera("MainCamera", {}, {});
    Camera& second = MakeCamera("MainCamera", {}, {});
    EXPECT_EQ(Camera::main(), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &first);
    engine::Destroy(&first.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    engine_.Step(0.02f);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{&other});
}

}  // namespace
