#include "game/build/button_control.h"

#include "game/build/item_build.h"

namespace {

void Step(float x, float z) {
    if (ItemBuild* controller = ItemBuild::Instance.Get()) controller->MoveToNewPosition(engine::Vector3(x, 0.0f, z));
}

}  // namespace

void ButtonControl::OnBtnUp() { Step(0.0f, 0.1f); }
void ButtonControl::OnBtnDown() { Step(0.0f, -0.1f); }
void ButtonControl::OnBtnRight() { Step(0.1f, 0.0f); }
void ButtonControl::OnBtnLeft() { Step(-0.1f, 0.0f); }
void ButtonControl::OnBtnUpLeft() { Step(-0.1f, 0.1f); }
void ButtonControl::OnBtnUpRight() { Step(0.1f, 0.1f); }
void ButtonControl::OnBtnDownRight() { Step(0.1f, -0.1f); }
void ButtonControl::OnBtnDownLeft() { Step(-0.1f, -0.1f); }
