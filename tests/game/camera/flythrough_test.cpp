#include "game/camera/flythrough.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

using engine::KeyCode;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The rig carries the main camera, which looks along +x: forward is +x, camera right is -z.
class FlythroughTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        rig_ = &engine::GameObject::Create("Rig");
        camera_->transform().SetParent(&rig_->transform());
        camera_->transform().SetLocalRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
        sun_ = &engine::GameObject::Create("Sun");
        sun_->transform().SetEulerAngles({30.0f, 0.0f, 0.0f});
        fly_ = &rig_->AddComponent<Flythrough>();
        fly_->sun = sun_;
        fly_->mycamera = camera_;
        fly_->defaultFov = 50.0f;
        Frame();
    }

    void Press(std::initializer_list<KeyCode> keys, bool down) {
        for (KeyCode key : keys) engine::Input::InjectKey(key, down);
    }

    engine::GameObject* rig_ = nullptr;
    engine::GameObject* sun_ = nullptr;
    Flythrough* fly_ = nullptr;
};

struct FlyCase {
    const char* name;
    std::vector<KeyCode> keys;
    Vector3 move;
};

class FlythroughMove : public FlythroughTest, public ::testing::WithParamInterface<FlyCase> {};

TEST_P(FlythroughMove, MovesEachFrameByTheHeldKeys) {
    const FlyCase& c = GetParam();
    for (KeyCode key : c.keys) engine::Input::InjectKey(key, true);
    Frame();
    EXPECT_TRUE(Vector3::Approx(rig_->transform().position(), c.move, 1e-6f)) << rig_->transform().position();
    Frame();
    EXPECT_TRUE(Vector3::Approx(rig_->transform().position(), c.move * 2.0f, 1e-6f)) << rig_->transform().position();
}

constexpr float kDiagonal = 0.07f / 1.5f;
constexpr float kRunDiagonal = 0.3f / 1.5f;

INSTANTIATE_TEST_SUITE_P(
    Keys, FlythroughMove,
    ::testing::Values(FlyCase{"forward", {KeyCode::W}, {0.07f, 0.0f, 0.0f}},
                      FlyCase{"back_arrow", {KeyCode::DownArrow}, {-0.07f, 0.0f, 0.0f}},
                      FlyCase{"right", {KeyCode::D}, {0.0f, 0.0f, -0.07f}},
                      FlyCase{"diagonal", {KeyCode::W, KeyCode::A}, {kDiagonal, 0.0f, kDiagonal}},
                      FlyCase{"run", {KeyCode::LeftShift, KeyCode::UpArrow}, {0.3f, 0.0f, 0.0f}},
                      FlyCase{"run_diagonal", {KeyCode::LeftShift, KeyCode::S, KeyCode::D}, {-kRunDiagonal, 0.0f, -kRunDiagonal}},
                      FlyCase{"rise", {KeyCode::Space}, {0.0f, 0.07f * 0.07f, 0.0f}},
                      FlyCase{"sink", {KeyCode::LeftControl}, {0.0f, -0.07f * 0.06f, 0.0f}},
                      FlyCase{"run_rise", {KeyCode::LeftShift, KeyCode::Space}, {0.0f, 0.3f * 0.07f, 0.0f}},
                      FlyCase{"dash", {KeyCode::LeftAlt, KeyCode::W}, {2.0f, 0.0f, 0.0f}},
                      // Shift wins over alt.
                      FlyCase{"run_over_dash", {KeyCode::LeftShift, KeyCode::LeftAlt, KeyCode::W}, {0.3f, 0.0f, 0.0f}},
                      // Diagonal flight slows only the level moves.
                      FlyCase{"diagonal_rise", {KeyCode::W, KeyCode::D, KeyCode::Space}, {kDiagonal, 0.07f * 0.07f, -kDiagonal}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlythroughTest, KeysZoomAndRestoreTheFieldOfView) {
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 50.0f);
    Press({KeyCode::V}, true);
    Frame(10);
    Press({KeyCode::V}, false);
    EXPECT_NEAR(camera_->fieldOfView, 47.0f, 1e-4f);
    Press({KeyCode::B}, true);
    Frame(5);
    Press({KeyCode::B}, false);
    Frame();
    EXPECT_NEAR(camera_->fieldOfView, 48.5f, 1e-4f);
    Press({KeyCode::N}, true);
    Frame(3);
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 50.0f);
}

TEST_F(FlythroughTest, KeysTurnTheSunAboutWorldAxesAndResetIt) {
    const Quaternion start = sun_->transform().rotation();
    Press({KeyCode::E}, true);
    Frame(10);
    Press({KeyCode::E}, false);
    EXPECT_TRUE(Quaternion::Approx(sun_->transform().rotation(), Quaternion::AngleAxis(1.0f, Vector3::up()) * start, 1e-5f));
    Press({KeyCode::Z}, true);
    Frame(20);
    Press({KeyCode::Z}, false);
    Press({KeyCode::Q}, true);
    Frame(10);
    Press({KeyCode::Q}, false);
    Frame();
    const Quaternion expected = Quaternion::AngleAxis(-1.0f, Vector3::up()) * Quaternion::AngleAxis(-2.0f, Vector3::right()) *
                                Quaternion::AngleAxis(1.0f, Vector3::up()) * start;
    EXPECT_TRUE(Quaternion::Approx(sun_->transform().rotation(), expected, 1e-4f));

    fly_->sunX = 60.0f;
    fly_->sunY = -20.0f;
    fly_->sunZ = 5.0f;
    Press({KeyCode::T}, true);
    Frame();
    EXPECT_TRUE(Quaternion::Approx(sun_->transform().rotation(), Quaternion::Euler(60.0f, -20.0f, 5.0f), 1e-5f));
}

}  // namespace
