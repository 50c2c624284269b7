#include "game/build/item_build.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/services/device.h"
#include "game/build/driving_arrows.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/placement_undo.h"
#include "game/build/remove_track.h"
#include "game/build/room_events.h"
#include "game/build/track_object.h"
#include "game/shell/method_extensions.h"

using engine::GameObject;
using engine::Haptics;
using engine::Quaternion;
using engine::Vector3;

void ItemBuild::Awake() {
    Instance = this;
    engine::Provider<Placement>::Set(*this, *this);
}

void ItemBuild::Start() {
    moveToPosition_ = transform().position();
    StartCoroutine(AfterEachFrame());
}

engine::Transform* ItemBuild::PreviewHolder() const { return transform().GetChild(0); }
engine::Transform* ItemBuild::FootprintHolder() const { return transform().GetChild(1); }

engine::Coroutine ItemBuild::AfterEachFrame() {
    for (;;) {
        co_await engine::EndOfFrame{};
        if (cellCheckEnable) FitCheck();
    }
}

void ItemBuild::Update() {
    if (stopControl) return;
    engine::Transform& self = transform();
    const float dt = engine::Time::deltaTime();

    self.SetPosition(Vector3::MoveTowards(self.position(), moveToPosition_, speed * dt));

    if (self.localEulerAngles().y != targetRotation.eulerAngles().y) {
        self.SetRotation(Quaternion::Lerp(self.rotation(), targetRotation, speed * 50.0f * dt));
    }

    if (std::fabs(oldPositionY - self.position().y) > 0.02f && isBuild_) SetViewGridBuild();

    MaxMoveOnMap();
}

Vector3 ItemBuild::ClampToRange(Vector3 p) const {
    GridBuild* grid = GridBuild::Instance.Get();
    if (!grid) return p;
    const Vector3 o = grid->transform().position();
    const float half = grid->SizeXZ() * 0.5f;
    // From the first cell of every column, row and level to the last: the corners are taken
    // as the grid snaps them, so a target on an edge cell lies exactly inside.
    const Vector3 first = grid->GetNearestPointOnGrid(Vector3(o.x - half, o.y, o.z - half));
    const Vector3 last = grid->GetNearestPointOnGrid(
        Vector3(o.x + half - GridBuild::size, o.y + grid->SizeY() - GridBuild::high, o.z + half - GridBuild::size));
    p.x = engine::Mathf::Clamp(p.x, first.x, std::max(first.x, last.x));
    p.z = engine::Mathf::Clamp(p.z, first.z, std::max(first.z, last.z));
    p.y = engine::Mathf::Clamp(p.y, o.y, std::max(o.y, last.y));
    return p;
}

void ItemBuild::MaxMoveOnMap() { transform().SetPosition(ClampToRange(transform().position())); }

void ItemBuild::SetViewGridBuild() {
    if (GridBuild* grid = GridBuild::Instance.Get()) grid->SetActiveGridYSelect(transform().position());
    oldPositionY = transform().position().y;
}

void ItemBuild::MoveToNewPosition(const Vector3& d) {
    const Quaternion q = cameraVelocity ? cameraVelocity->transform().rotation() : Quaternion::identity();
    const float a = q.y;
    const float b = q.w;
    // The heading (0, a, 0, b) applied to d, left unnormalised on purpose: a tilted camera
    // shortens the step slightly.
    Vector3 turned;
    turned.x = (1.0f - 2.0f * a * a) * d.x + 2.0f * a * b * d.z;
    turned.y = d.y;
    turned.z = -2.0f * a * b * d.x + (1.0f - 2.0f * a * a) * d.z;
    GridBuild* grid = GridBuild::Instance.Get();
    const Vector3 target = transform().position() + turned;
    moveToPosition_ = grid ? grid->GetNearestPointOnGrid(target) : target;
}

void ItemBuild::RotationObjectRight() {
    targetRotation = targetRotation * Quaternion::AngleAxis(-90.0f, Vector3::up());
    Haptics::Play(Haptics::Impulse::Light);
}

void ItemBuild::RotationObjectLeft() {
    targetRotation = targetRotation * Quaternion::AngleAxis(90.0f, Vector3::up());
    Haptics::Play(Haptics::Impulse::Light);
}

void ItemBuild::MoveObjectUp() { MoveToNewPosition(Vector3(0.0f, 0.1f, 0.0f)); }
void ItemBuild::MoveObjectDown() { MoveToNewPosition(Vector3(0.0f, -0.1f, 0.0f)); }

engine::Transform* ItemBuild::GetParentCellCheck(const TrackObject& trackObject) const {
    const int kind = static_cast<int>(trackObject.slotType);
    engine::Transform* holder = FootprintHolder();
    if (!holder || kind < 0 || kind > 4) return nullptr;
    return holder->GetChild(static_cast<std::size_t>(kind));
}

bool ItemBuild::CheckAllCellIsEmpty() const {
    GridBuild* grid = GridBuild::Instance.Get();
    engine::Transform* holder = FootprintHolder();
    engine::Transform* group = holder ? holder->GetChild(static_cast<std::size_t>(currentCellCheck)) : nullptr;
    return !grid || !group || grid->FootprintFits(*group);
}

void ItemBuild::SetActiveCellCheck(int value) {
    engine::Transform* holder = FootprintHolder();
    if (!holder) return;
    for (std::size_t i = 0; i < holder->childCount(); ++i) {
        holder->GetChild(i)->gameObject().SetActive(static_cast<int>(i) == value);
    }
    if (value >= 0 && static_cast<std::size_t>(value) < holder->childCount()) currentCellCheck = value;
}

void ItemBuild::ActiveCellCheck(const TrackTemplate& trackobject) {
    const int kind = static_cast<int>(trackobject.slotType);
    if (kind >= 0 && kind <= 4) SetActiveCellCheck(kind);
}

bool ItemBuild::FitsAtTarget() const {
    GridBuild* grid = GridBuild::Instance.Get();
    engine::Transform* holder = FootprintHolder();
    engine::Transform* group = holder ? holder->GetChild(static_cast<std::size_t>(currentCellCheck)) : nullptr;
    if (!grid || !group) return true;
    if (Vector3::Distance(ClampToRange(moveToPosition_), moveToPosition_) >= 1e-6f) return false;
    // Each marker where it will stand: its place in the controller's frame, carried to the
    // target cell and turn.
    const engine::Transform& self = transform();
    const Quaternion back = Quaternion::Inverse(self.rotation());
    for (std::size_t m = 0; m < group->childCount(); ++m) {
        const Vector3 local = back * (group->GetChild(m)->position() - self.position());
        if (grid->CheckHadObject(moveToPosition_ + targetRotation * local)) return false;
    }
    return true;
}

void ItemBuild::FitCheck() {
    // Checked again whenever the target cell or the target turn changes.
    const bool sameCell = (positionCellChecked_ - moveToPosition_).sqrMagnitude() < 1e-10f;
    const bool sameTurn = Quaternion::Angle(rotationCellChecked_, targetRotation) < 0.01f;
    if (sameCell && sameTurn) return;
    positionCellChecked_ = moveToPosition_;
    rotationCellChecked_ = targetRotation;
    const bool fits = FitsAtTarget();
    engine::Transform* holder = PreviewHolder();
    engine::Transform* preview = holder ? holder->GetChild(0) : nullptr;
    if (!preview) return;
    if (auto* renderer = preview->gameObject().GetComponent<engine::MeshRenderer>()) renderer->sharedMaterials = fits ? matCanBuild : matCantBuild;
}

void ItemBuild::SetIdleEffect(bool play) {
    engine::Transform* idle = transform().GetChild(2);
    auto* effect = idle ? idle->gameObject().GetComponent<engine::ParticleSystem>() : nullptr;
    if (!effect) return;
    if (play) effect->Play();
    else effect->Stop();
}

void ItemBuild::SetPlacingSound(bool play) {
    auto* sound = gameObject().GetComponent<engine::AudioSource>();
    if (!sound) return;
    if (play) sound->Play();
    else sound->Stop();
}

void ItemBuild::ActiveItemBuild(int id) {
    InventoryGame* supply = InventoryGame::Instance.Get();
    const TrackTemplate* entry = supply ? supply->Template(id) : nullptr;
    // A slot pointing outside the catalogue starts nothing.
    if (!entry) return;
    GridBuild* grid = GridBuild::Instance.Get();

    if (grid && grid->PlacementDisplay()) grid->PlacementDisplay()->gameObject().SetActive(true);
    currentTrack = entry;
    if (engine::Transform* holder = PreviewHolder()) {
        GameObject& copy = engine::Instantiate(entry->prefab, holder, transform().position(), transform().rotation());
        if (engine::Transform* first = copy.transform().GetChild(0)) {
            // Gone at the end of the frame; switched off now so it takes no part before that.
            first->gameObject().SetActive(false);
            engine::Destroy(&first->gameObject());
        }
        if (arrowMesh) {
            auto& arrows = copy.AddComponent<DrivingArrows>();
            arrows.mesh = arrowMesh;
            arrows.material = arrowMaterial;
        }
    }
    if (trackButtonUI) trackButtonUI->SetActive(true);
    ActiveCellCheck(*entry);
    cellCheckEnable = true;
    positionCellChecked_ = Vector3(-100.0f, -100.0f, -100.0f);
    if (supply) supply->InteractableButton(false);
    SetIdleEffect(false);
    isBuild_ = true;
    SetViewGridBuild();
    if (isOnline) {
        SetPlacingSound(true);
        nlohmann::ordered_json payload;
        payload["name"] = entry->prefab.name;
        payload["position"] = {{"x", 0}, {"y", 0}, {"z", 0}};
        payload["rotation"] = {{"x", 0}, {"y", 0}, {"z", 0}};
        payload["userid"] = RoomEvents::Current().ClientId();
        RoomEvents::Current().Emit("activeControl", payload);
    }
}

void ItemBuild::OnButtonCancel() {
    cellCheckEnable = false;
    GridBuild* grid = GridBuild::Instance.Get();
    if (grid && grid->PlacementDisplay()) grid->PlacementDisplay()->gameObject().SetActive(false);
    if (isBuild_) {
        engine::Transform* holder = PreviewHolder();
        if (engine::Transform* preview = holder ? holder->GetChild(0) : nullptr) engine::Destroy(&preview->gameObject());
        currentTrack = nullptr;
    }
    SetActiveCellCheck(4);
    if (trackButtonUI) trackButtonUI->SetActive(false);
    SetIdleEffect(true);
    isBuild_ = false;
    if (grid) grid->ReturnColorObjects();
    InventoryGame* supply = InventoryGame::Instance.Get();
    if (isOnline) {
        SetPlacingSound(false);
        if (supply && RoomEvents::Current().ActiveCd()) supply->InteractableButton(true);
        RoomEvents::Current().Emit("disableControl");
    } else if (supply) {
        supply->InteractableButton(true);
    }
    Haptics::Play(Haptics::Impulse::Light);
}

void ItemBuild::RememberUndo(PlacementUndo& undo, engine::GameObject& placed, const std::array<int, 3>& offerBefore) {
    InventoryGame* supply = InventoryGame::Instance.Get();
    RemoveTrack* remover = supply ? supply->GetRemoveTrack() : nullptr;
    const int randomBefore = supply ? supply->GetRandomLength() : 0;
    const int removeBefore = remover ? remover->GetRemoveLength() : 0;
    engine::Ref<ItemBuild> self(this);
    engine::Ref<engine::GameObject> piece(&placed);
    undo.Remember([self, piece, offerBefore, randomBefore, removeBefore] {
        GridBuild* grid = GridBuild::Instance.Get();
        InventoryGame* live = InventoryGame::Instance.Get();
        TrackObject* track = piece ? piece->GetComponent<TrackObject>() : nullptr;
        if (!grid || !live || !track) return;
        // A piece in hand came from the offer being taken back.
        if (self && self->currentTrack) self->OnButtonCancel();
        grid->RemoveTrackObject(*track);
        live->SetItemActive(offerBefore[0], offerBefore[1], offerBefore[2]);
        live->SetRandomLength(randomBefore);
        if (RemoveTrack* removal = live->GetRemoveTrack()) removal->SetRemoveLength(removeBefore);
        Haptics::Play(Haptics::Impulse::Light);
    });
}

void ItemBuild::OnButtonApply() {
    GridBuild* grid = GridBuild::Instance.Get();
    // A press while the piece is still on its way settles it first: the cells are those the
    // player sees it heading for, never the positions between cells.
    bool placeable = isBuild_ && currentTrack && grid;
    if (placeable) {
        transform().SetPosition(moveToPosition_);
        transform().SetRotation(targetRotation);
        MaxMoveOnMap();
        // A target beyond the movement range is one the piece can never stand on.
        placeable = Vector3::Distance(transform().position(), moveToPosition_) < 1e-6f;
    }
    if (placeable && CheckAllCellIsEmpty()) {
        InventoryGame* supply = InventoryGame::Instance.Get();
        if (isOnline) {
            const Vector3 p = grid->GetNearestPointOnGrid(transform().position());
            if (supply) supply->SpawnRandomItem();
            const float yaw = targetRotation.eulerAngles().y;
            nlohmann::ordered_json payload;
            payload["name"] = currentTrack->prefab.name;
            payload["position"] = {{"x", MethodExtensions::TwoDecimals(p.x)},
                                   {"y", MethodExtensions::TwoDecimals(p.y)},
                                   {"z", MethodExtensions::TwoDecimals(p.z)}};
            payload["rotation"] = {{"x", 0}, {"y", MethodExtensions::TwoDecimals(yaw)}, {"z", 0}};
            payload["userid"] = RoomEvents::Current().ClientId();
            RoomEvents::Current().Emit("spawnObject", payload);
            RoomEvents::Current().OnCancelCd();
        } else {
            const std::array<int, 3> offerBefore = supply ? supply->randomItemsIndex : std::array<int, 3>{};
            if (supply) supply->SpawnRandomItem();
            engine::GameObject& placed = grid->SpawnNearestPointOnGrid(currentTrack->prefab, transform().position(), targetRotation);
            engine::Transform* group = FootprintHolder()->GetChild(static_cast<std::size_t>(currentCellCheck));
            for (std::size_t m = 0; group && m < group->childCount(); ++m) grid->SetCellHadObject(group->GetChild(m)->position());
            if (PlacementUndo* undo = PlacementUndo::Instance.Get(); undo && supply) RememberUndo(*undo, placed, offerBefore);
        }
        OnButtonCancel();
    }
    Haptics::Play(Haptics::Impulse::Medium);
}
