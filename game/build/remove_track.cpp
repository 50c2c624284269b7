#include "game/build/remove_track.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/services/device.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/build/grid_build.h"
#include "game/build/track_object.h"
#include "game/build/placement_undo.h"
#include "game/ui/primary_pointer.h"

void RemoveTrack::Start() {
    cam = engine::Camera::main();
    RefreshCounter();
    for (const auto& button : BtnsDisableToggleRemove) {
        if (engine::ui::Button* b = button.Get()) {
            engine::Ref<RemoveTrack> self(this);
            b->onClick.AddListener([self] {
                if (RemoveTrack* tool = self.Get()) tool->DisableToggleRemove();
            });
        }
    }
}

void RemoveTrack::RefreshCounter() {
    engine::ui::Toggle* toggle = toggleRemoveTrack.Get();
    engine::Transform* label = toggle ? toggle->transform().GetChild(0) : nullptr;
    if (auto* text = label ? label->gameObject().GetComponent<engine::ui::Text>() : nullptr) text->text = std::to_string(removeLength) + "/10";
}

void RemoveTrack::SetRemoveLength(int value) {
    removeLength = value;
    RefreshCounter();
}

void RemoveTrack::OnToggleRemoveChanged() {
    engine::ui::Toggle* toggle = toggleRemoveTrack.Get();
    if (!toggle || !toggle->isOn()) return;
    if (removeLength <= 0) {
        toggle->SetIsOn(false);
        toggle->interactable = false;
    }
    engine::Haptics::Play(engine::Haptics::Impulse::Heavy);
}

void RemoveTrack::DisableToggleRemove() {
    if (engine::ui::Toggle* toggle = toggleRemoveTrack.Get()) toggle->SetIsOn(false);
}

void RemoveTrack::Update() {
    engine::ui::Toggle* toggle = toggleRemoveTrack.Get();
    // A finger's tap or a mouse click, whichever the screen has.
    const PrimaryPointer press = PrimaryPointer::Current();
    if (!toggle || !toggle->isOn() || !press.down) return;
    const engine::Vector2 pointer = press.position;
    engine::ui::RectTransform* area = removeRect.Get();
    if (!area || !area->Contains(pointer)) return;
    // A press on a control inside the area (the direction pad, the stick) belongs to that
    // control and must not also take away the piece showing behind it.
    if (engine::ui::EventSystem::current().IsPointerOverGameObject()) return;
    engine::Camera* camera = cam.Get();
    if (!camera) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay(engine::Vector3(pointer.x, pointer.y, 0.0f)), hit)) return;
    engine::Transform* part = hit.transform();
    engine::Transform* pieceRoot = part ? part->parent() : nullptr;
    auto* piece = pieceRoot ? pieceRoot->gameObject().GetComponent<TrackObject>() : nullptr;
    // Gates and stacks carry no TrackObject and stay.
    if (!piece) return;
    toggle->SetIsOn(false);
    removeLength -= 1;
    if (removeLength <= 0) toggle->interactable = false;
    RefreshCounter();
    if (GridBuild* grid = GridBuild::Instance.Get()) grid->RemoveTrackObject(*piece);
    if (PlacementUndo* undo = PlacementUndo::Instance.Get()) undo->Forget();
}
