#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    Input::InjectTouch(0, TouchPhase::Began, {100, 200});
    engine.Step(0.02f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    engine.Step(0.02f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Input::InjectTouch(0, TouchPhase::Moved, {110, 200});
    Input::InjectTouch(0, TouchPhase::Moved, {130, 190});
    engine.Step(0.02f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{130, 190}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, -10}));

    Input::InjectTouch(0, TouchPhase::Ended, {130, 190});
    engine.Step(0.02f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    engine.Step(0.02f);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TapInOneBatchSpansTwoFrames) {
    Input::InjectTouch(3, TouchPhase::Began, {5, 5});
    Input::InjectTouch(3, TouchPhase::Ended, {5, 5});
    engine.Step(0.02f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    engine.Step(0.02f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

TEST_F(InputTest, MouseAndKeysReportDownHeldUp) {
    Input::InjectPointerMove({40, 50});
    Input::InjectMouseButton(0, true);
    Input::InjectKey(KeyCode::RightArrow, true);
    engine.Step(0.02f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{40, 50}));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightArrow));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    engine.Step(0.02f);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::RightArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow));

    Input::InjectMouseButton(0, false);
    Input::InjectKey(KeyCode::RightArrow, false);
    Input::InjectKey(KeyCode::S, true);
    engine.Step(0.02f);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
}

}  // namespace
