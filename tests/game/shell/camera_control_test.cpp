#include "game/shell/camera_control.h"

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/shell/shell_fixture.h"

using namespace engine;

namespace {

class CameraControlTest : public ShellTest {
protected:
    void Open(int screenWidth) {
        Screen::SetSize(screenWidth, 1920);
        camera = &GameObject::Create("Main Camera").AddComponent<Camera>();
        control = &GameObject::Create("CameraControl").AddComponent<CameraControl>();
        control->useCamera = camera;
        engine().Step(0.02f);
    }
    void Mouse(Vector2 at, int button = -1) {
        Input::InjectPointerMove(at);
        if (button >= 0) Input::InjectMouseButton(0, button == 1);
        engine().Step(0.02f);
    }
    float Yaw() const { return camera->transform().eulerAngles().y; }

    Camera* camera = nullptr;
    CameraControl* control = nullptr;
};

TEST_F(CameraControlTest, DragLeftTurnsRightByFollowingEachFrame) {
    Open(1080);
    EXPECT_FLOAT_EQ(control->speed, 1.0f);
    Mouse({500, 800}, 1);  // press: only remembered
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
    Mouse({450, 800});
    EXPECT_NEAR(control->rotEuler.y, 2.0f, 1e-4f);
    Mouse({400, 900});
    EXPECT_NEAR(control->rotEuler.y, 4.0f, 1e-4f);
    EXPECT_NEAR(Yaw(), 4.0f, 1e-3f);
    EXPECT_GT(camera->transform().forward().x, 0.0f);  // turned to the right
    // Pitch and roll stay 0.
    EXPECT_NEAR(camera->transform().forward().y, 0.0f, 1e-6f);
    Mouse({450, 900});
    EXPECT_NEAR(control->rotEuler.y, 2.0f, 1e-4f);
    Mouse({450, 900}, 0);

    // With nothing held, moving the pointer does nothing; a new press starts from its own
    // point instead of jumping from the last one.
    Mouse({100, 800});
    Mouse({900, 800}, 1);
    Mouse({890, 800});
    EXPECT_NEAR(control->rotEuler.y, 2.4f, 1e-4f);
}

// A drag that starts on the interface (the save list, the colour panel) leaves the camera.
TEST_F(CameraControlTest, ADragStartingOnTheInterfaceDoesNotTurn) {
    Open(1080);
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    GameObject& list = GameObject::Create("SaveList", &canvas.transform());
    auto& rect = list.AddComponent<ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.sizeDelta = {1080.0f, 600.0f};
    list.AddComponent<ui::Image>();
    engine().Step(0.02f);
    Mouse({500, 300}, 1);
    Mouse({300, 900});
    Mouse({100, 1200});
    EXPECT_NEAR(control->rotEuler.y, 0.0f, 1e-4f);
    Mouse({100, 1200}, 0);
    // Above the list the same drag turns.
    Mouse({500, 1000}, 1);
    Mouse({450, 1000});
    EXPECT_NEAR(control->rotEuler.y, 2.0f, 1e-4f);
}

TEST_F(CameraControlTest, TurnScalesWithScreenWidth) {
    Open(2160);
    EXPECT_FLOAT_EQ(control->speed, 2.0f);
    Input::InjectTouch(0, TouchPhase::Began, {1000, 800});
    engine().Step(0.02f);
    Input::InjectTouch(0, TouchPhase::Moved, {1100, 800});
    engine().Step(0.02f);
    EXPECT_NEAR(control->rotEuler.y, -8.0f, 1e-4f);
    EXPECT_LT(camera->transform().forward().x, 0.0f);
    Input::InjectTouch(0, TouchPhase::Ended, {1200, 800});
    engine().Step(0.02f);
    EXPECT_NEAR(control->rotEuler.y, -8.0f, 1e-4f);  // a release does not turn
}

}  // namespace
