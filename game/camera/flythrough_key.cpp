#include "game/camera/flythrough_key.h"

#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "game/camera/flythrough.h"

void FlythroughKey::Update() {
    Flythrough* camera = fly.Get();
    if (!camera || !engine::Input::GetKeyDown(engine::KeyCode::F9)) return;
    if (flying_) StopFlying(*camera);
    else StartFlying(*camera);
}

void FlythroughKey::StartFlying(Flythrough& camera) {
    rigPosition_ = camera.transform().position();
    rigRotation_ = camera.transform().rotation();
    if (const engine::Camera* view = camera.mycamera.Get()) fieldOfView_ = view->fieldOfView;
    // The flight starts from the view as it is, and "n" comes back to it.
    camera.defaultFov = fieldOfView_;
    for (const auto& part : restWhileFlying) {
        if (engine::Component* live = part.Get()) live->SetEnabled(false);
    }
    camera.SetEnabled(true);
    flying_ = true;
}

void FlythroughKey::StopFlying(Flythrough& camera) {
    camera.SetEnabled(false);
    camera.transform().SetPosition(rigPosition_);
    camera.transform().SetRotation(rigRotation_);
    if (engine::Camera* view = camera.mycamera.Get()) view->fieldOfView = fieldOfView_;
    for (const auto& part : restWhileFlying) {
        if (engine::Component* live = part.Get()) live->SetEnabled(true);
    }
    flying_ = false;
}
