/*
 * Mirrors the other player's piece from the moment it is taken until it is placed. OnActiveObject
 * puts a copy under the preview holder, Update moves this whole object towards the received pose,
 * and OnDisableObject removes the copy. SpawnOtherObject puts the final piece on the grid and
 * marks its cells as taken. ShowFootprint records the active group in currentCellCheck, which both
 * the fit test and the cell marking read.
 */
#include "game/online/other_control.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "game/build/grid_build.h"
#include "game/build/track_object.h"
#include "game/online/server_objects.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace Project::Game {

void OtherControl::Awake() { instance = this; }

void OtherControl::Start() {
    // The targets start at the object's own pose, so Update has nothing to move towards until a
    // new one is set.
    newpos_ = transform().position();
    newrot_ = transform().rotation();
}

engine::Transform* OtherControl::PreviewHolder() const { return transform().GetChild(0); }
engine::Transform* OtherControl::FootprintHolder() const { return transform().GetChild(1); }

void OtherControl::Update() {
    engine::Transform& self = transform();
    const float dt = engine::Time::deltaTime();
    const float d = Vector3::Distance(self.position(), newpos_);
    if (d > 0.0f) {
        // Short steps glide; a long way (a new piece taken elsewhere) is one jump.
        if (d < 0.3f) self.SetPosition(Vector3::MoveTowards(self.position(), newpos_, speed * dt));
        else self.SetPosition(newpos_);
    }
    // The same frame gives a blend of 0.5 x 50 x 0.02 = 0.5, half of the remaining turn. Only the
    // y angle starts a turn.
    if (newrot_.eulerAngles().y != self.localEulerAngles().y) self.SetRotation(Quaternion::Lerp(self.rotation(), newrot_, speed * 50.0f * dt));
}

void OtherControl::FixedUpdate() {
    if (!isActive) return;
    engine::Transform* holder = PreviewHolder();
    engine::Transform* preview = holder ? holder->GetChild(0) : nullptr;
    if (!preview) return;
    if (auto* renderer = preview->gameObject().GetComponent<engine::MeshRenderer>()) {
        // Chosen again on each fixed step, so the tint follows both the piece's movement and cells
        // taken meanwhile.
        renderer->sharedMaterials = FitCheck() ? matCanBuild : matCantBuild;
    }
}

bool OtherControl::FitCheck() const {
    GridBuild* grid = GridBuild::Instance.Get();
    engine::Transform* holder = FootprintHolder();
    engine::Transform* group = holder ? holder->GetChild(static_cast<std::size_t>(currentCellCheck)) : nullptr;
    // Without a grid or a footprint group there is nothing to collide with, and the piece counts
    // as fitting.
    return !grid || !group || grid->FootprintFits(*group);
}

void OtherControl::ShowFootprint(int slotType) {
    // An unknown slot type keeps the current group and index, so the two stay in step.
    if (slotType < 0 || slotType > 4) return;
    engine::Transform* holder = FootprintHolder();
    if (!holder) return;
    for (std::size_t i = 0; i < holder->childCount(); ++i) holder->GetChild(i)->gameObject().SetActive(static_cast<int>(i) == slotType);
    currentCellCheck = slotType;
}

void OtherControl::OnActiveObject(const Scriptable::ServerObjectData& temp) {
    engine::Transform* holder = PreviewHolder();
    // Checked before the old piece is dropped: data without a prefab leaves the piece in hand as
    // it was.
    if (!holder || !temp.Prefab) return;
    // One piece in hand at a time: a second take replaces the first.
    if (isActive) OnDisableObject();
    GameObject& copy = engine::Instantiate(*temp.Prefab, holder, transform().position(), transform().rotation());
    // The preview drives nothing: its lane holder and colliders go.
    if (engine::Transform* first = copy.transform().GetChild(0)) {
        // Switched off first, so it is inactive even if the destruction takes effect later.
        first->gameObject().SetActive(false);
        engine::Destroy(&first->gameObject());
    }
    // A piece without track data keeps the footprint group that was last shown.
    if (temp.track) ShowFootprint(static_cast<int>(temp.track->slotType));
    isActive = true;
}

void OtherControl::OnDisableObject() {
    // Cleared before the preview is looked up, so tinting stops even when the holder is empty.
    isActive = false;
    engine::Transform* holder = PreviewHolder();
    engine::Transform* preview = holder ? holder->GetChild(0) : nullptr;
    if (!preview) return;
    // Out of the holder at once, so a piece taken in the same frame becomes the first child.
    preview->gameObject().SetActive(false);
    preview->SetParent(nullptr);
    engine::Destroy(&preview->gameObject());
}

GameObject* OtherControl::SpawnOtherObject(const Scriptable::ServerObjectData& temp, const Vector3& position, const Quaternion& rotation) {
    GridBuild* grid = GridBuild::Instance.Get();
    if (!grid || !temp.Prefab) return nullptr;
    GameObject& placed = grid->SpawnNearestPointOnGrid(*temp.Prefab, position, rotation);
    if (temp.track) ShowFootprint(static_cast<int>(temp.track->slotType));
    // The footprint markers are children of this object, so it must stand at the placed pose, with
    // the right group chosen, before their world positions are read below.
    transform().SetPosition(position);
    transform().SetRotation(rotation);
    if (auto* piece = placed.GetComponent<TrackObject>()) piece->ApplyLineTrack();
    engine::Transform* holder = FootprintHolder();
    engine::Transform* group = holder ? holder->GetChild(static_cast<std::size_t>(currentCellCheck)) : nullptr;
    // Each marker of the group takes one cell, which later fit checks then see as occupied.
    for (std::size_t m = 0; group && m < group->childCount(); ++m) grid->SetCellHadObject(group->GetChild(m)->position());
    return &placed;
}

}  // namespace Project::Game
