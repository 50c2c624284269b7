#include "game/shell/camera_control.h"

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/math/quaternion.h"
#include "engine/ui/event_system.h"
#include "game/ui/primary_pointer.h"

using namespace engine;

void CameraControl::Start() { speed = static_cast<float>(Screen::width()) / 1080.0f; }

void CameraControl::Update() {
    const PrimaryPointer pointer = PrimaryPointer::Current();
    const Vector3 position{pointer.position.x, pointer.position.y, 0.0f};
    if (pointer.down) {
        initPos = position;
        turning_ = ui::EventSystem::current().RaycastTopmost(pointer.position) == nullptr;
        return;
    }
    if (!pointer.held || !turning_) return;
    rotEuler.y = rotEuler.y + speed * ((initPos.x - position.x) * 0.04f);
    if (Camera* camera = useCamera.Get()) camera->transform().SetRotation(Quaternion::Euler(rotEuler));
    initPos = position;
}
