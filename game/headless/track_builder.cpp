#include "game/headless/track_builder.h"

#include <array>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/camera/camera.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "game/build/curve_bezier.h"
#include "game/build/remove_track.h"
#include "game/build/track_object.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/slot_item.h"
#include "game/headless/frame_clock.h"

using engine::GameObject;
using engine::Vector3;

namespace {

track_plan::Heading HeadingOf(const Vector3& forward) {
    if (forward.z > 0.5f) return 0;
    if (forward.x > 0.5f) return 1;
    if (forward.z < -0.5f) return 2;
    return 3;
}

track_plan::Cell Ahead(const track_plan::Cell& c, track_plan::Heading h) {
    static constexpr int dx[4] = {0, 1, 0, -1};
    static constexpr int dz[4] = {1, 0, -1, 0};
    return {c.column + dx[h], c.row + dz[h], c.level};
}

}  // namespace

TrackBuilder::TrackBuilder(engine::Engine& engine, std::string& error, float frameSeconds)
    : engine_(engine), error_(error), frameSeconds_(frameSeconds) {}

void TrackBuilder::Frame(int count) {
    if (!clock_) {
        engine_.StepFrames(count, frameSeconds_);
        return;
    }
    for (int i = 0; i < count; ++i) engine_.Step(clock_->Next());
}

bool TrackBuilder::Press(const std::string& name) {
    GameObject* object = GameObject::Find(name);
    auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
    if (!button || !button->IsInteractable() || !object->activeInHierarchy()) return Fail("button " + name + " cannot be pressed");
    button->Press();
    return true;
}

ItemBuild& TrackBuilder::controller() { return *ItemBuild::Instance.Get(); }
GridBuild& TrackBuilder::grid() { return *GridBuild::Instance.Get(); }
InventoryGame& TrackBuilder::supply() { return *InventoryGame::Instance.Get(); }

int TrackBuilder::SlotOffering(int piece) {
    for (int slot = 0; slot < 3; ++slot) {
        engine::Transform* child = supply().transform().GetChild(static_cast<std::size_t>(slot));
        auto* item = child ? child->gameObject().GetComponent<SlotItem>() : nullptr;
        if (item && item->idItem == piece) return slot;
    }
    return -1;
}

bool TrackBuilder::Settle() {
    for (int n = 0; n < 2000; ++n) {
        const bool there = Vector3::Distance(controller().transform().position(), controller().moveToPosition()) < 1e-6f;
        const bool turned = engine::Quaternion::Angle(controller().transform().rotation(), controller().targetRotation) < 0.01f;
        Frame();
        if (there && turned) return true;
    }
    return Fail("the piece never came to rest");
}

track_plan::Cell TrackBuilder::CellOf(const Vector3& p) {
    const float half = grid().SizeXZ() * 0.5f;
    const Vector3 o = grid().transform().position();
    return {static_cast<int>(std::lround((p.x - (o.x - half)) / GridBuild::size)),
            static_cast<int>(std::lround((p.z - (o.z - half)) / GridBuild::size)),
            static_cast<int>(std::lround((p.y - o.y) / GridBuild::high))};
}

Vector3 TrackBuilder::PointOf(const track_plan::Cell& c) {
    const float half = grid().SizeXZ() * 0.5f;
    const Vector3 o = grid().transform().position();
    return grid().GetNearestPointOnGrid(Vector3(o.x - half + GridBuild::size * static_cast<float>(c.column),
                                                o.y + GridBuild::high * static_cast<float>(c.level),
                                                o.z - half + GridBuild::size * static_cast<float>(c.row)));
}

// The direction pad and level buttons, one cell at a time (the camera looks along +z).
bool TrackBuilder::MoveTo(const track_plan::Cell& target) {
    for (int guard = 0; guard < 200; ++guard) {
        const track_plan::Cell at = CellOf(controller().transform().position());
        if (at == target) return true;
        bool pressed = false;
        if (at.column < target.column) pressed = Press("BtnMoveRight");
        else if (at.column > target.column) pressed = Press("BtnMoveLeft");
        else if (at.row < target.row) pressed = Press("BtnMoveUp");
        else if (at.row > target.row) pressed = Press("BtnMoveDown");
        else if (at.level < target.level) pressed = Press("BtnLevelUp");
        else pressed = Press("BtnLevelDown");
        if (!pressed || !Settle()) return false;
    }
    return Fail("the piece could not be moved to its cell");
}

bool TrackBuilder::TurnTo(int heading) {
    const float yaw = 90.0f * static_cast<float>(heading);
    for (int guard = 0; guard < 4; ++guard) {
        const float now = controller().targetRotation.eulerAngles().y;
        if (std::fabs(engine::Mathf::DeltaAngle(now, yaw)) < 1.0f) return Settle();
        if (!Press("BtnTurnLeft")) return false;
    }
    return Settle();
}

bool TrackBuilder::ReadGrid(track_plan::Grid& plan) {
    GridBuild& g = grid();
    plan.width = static_cast<int>(std::lround(g.SizeXZ() / GridBuild::size));
    plan.levels = static_cast<int>(std::lround(g.SizeY() / GridBuild::high));
    plan.taken.assign(static_cast<std::size_t>(plan.width * plan.width * plan.levels), false);
    for (int level = 0; level < plan.levels; ++level) {
        for (int row = 0; row < plan.width; ++row) {
            for (int column = 0; column < plan.width; ++column) {
                const track_plan::Cell c{column, row, level};
                const int n = g.GetCellHasObject(PointOf(c));
                if (n >= 0 && g.hadObject[static_cast<std::size_t>(n)]) plan.taken[static_cast<std::size_t>(plan.Index(c))] = true;
            }
        }
    }
    GameObject* start = nullptr;
    GameObject* finish = nullptr;
    engine::Transform* placed = g.PlacedObjects();
    for (std::size_t i = 0; i < placed->childCount(); ++i) {
        GameObject& object = placed->GetChild(i)->gameObject();
        if (object.name() == "StartGate") start = &object;
        if (object.name() == "FinishGate") finish = &object;
    }
    if (!start || !finish) return Fail("the new game has no start or finish gate");
    // Both gates face out of the grid: the cars leave the start inwards and drive out
    // through the finish.
    plan.startHeading = (HeadingOf(start->transform().forward()) + 2) % 4;
    plan.start = Ahead(CellOf(start->transform().position()), plan.startHeading);
    plan.finish = CellOf(finish->transform().position());
    plan.finishHeading = HeadingOf(finish->transform().forward());
    return true;
}

bool TrackBuilder::Hold(const track_plan::Placement& step) {
    const int slot = SlotOffering(step.piece);
    if (slot < 0) return Fail("piece " + std::to_string(step.piece) + " is not on offer");
    if (!Press("ItemSlot" + std::to_string(slot))) return false;
    Frame();
    if (!controller().isBuild()) return Fail("taking a piece from the supply started no placement");
    if (!TurnTo(step.heading) || !MoveTo(step.origin)) return false;
    Frame();
    if (!controller().CheckAllCellIsEmpty()) return Fail("the planned cells are not free");
    return true;
}

bool TrackBuilder::Apply() {
    const std::size_t before = grid().PlacedObjects()->childCount();
    if (!Press("BtnApply")) return false;
    Frame();
    if (controller().isBuild() || grid().PlacedObjects()->childCount() != before + 1) return Fail("apply placed nothing");
    return true;
}

engine::GameObject* TrackBuilder::LastPlaced() {
    engine::Transform* placed = grid().PlacedObjects();
    for (std::size_t i = placed->childCount(); i-- > 0;) {
        GameObject& object = placed->GetChild(i)->gameObject();
        if (object.GetComponent<TrackObject>()) return &object;
    }
    return nullptr;
}

bool TrackBuilder::Remove(GameObject& piece) {
    auto* toggleObject = GameObject::Find("ToggleRemove");
    auto* toggle = toggleObject ? toggleObject->GetComponent<engine::ui::Toggle>() : nullptr;
    auto* tool = toggleObject ? toggleObject->GetComponent<RemoveTrack>() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    auto* track = piece.GetComponent<TrackObject>();
    if (!toggle || !tool || !camera || !track || tool->GetRemoveLength() <= 0 || !toggle->interactable) return false;
    engine::ui::RectTransform* area = tool->removeRect.Get();
    if (!area) return false;
    // The first-run tutorial, left unread over the screen (reading it would store that it was
    // read), makes way for the tap and comes back after it.
    GameObject* tutorial = GameObject::Find("PanelTutorial");
    if (tutorial && !tutorial->activeSelf()) tutorial = nullptr;
    if (tutorial) tutorial->SetActive(false);
    const bool removed = TapRemove(piece, *toggle, *track, *area, *camera);
    if (tutorial) tutorial->SetActive(true);
    return removed;
}

bool TrackBuilder::TapRemove(GameObject& piece, engine::ui::Toggle& toggle, TrackObject& track, engine::ui::RectTransform& area,
                             engine::Camera& camera) {
    // A point of the piece's road where a finger can tap it: in the remove area, under no
    // control, and where a ray from the camera meets this piece first.
    std::optional<engine::Vector2> tap;
    for (int lane = 0; lane < 2 && !tap; ++lane) {
        CurveBezier* curve = track.LaneCurve(lane);
        if (!curve || curve->transform().childCount() < 3) continue;
        const Vector3 a = curve->transform().GetChild(0)->position();
        const Vector3 b = curve->transform().GetChild(1)->position();
        const Vector3 control = curve->transform().GetChild(2)->position();
        for (float t : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
            const Vector3 screen = camera.WorldToScreenPoint(CurveBezier::CalculateQuadraticBezierPoint(t, a, control, b));
            const engine::Vector2 at(screen.x, screen.y);
            if (screen.z <= 0.0f || !area.Contains(at)) continue;
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(camera.ScreenPointToRay(Vector3(at.x, at.y, 0.0f)), hit)) continue;
            const engine::Transform* part = hit.transform();
            if (!part || part->parent() != &piece.transform()) continue;
            engine::Input::InjectPointerMove(at);
            Frame();
            if (engine::ui::EventSystem::current().IsPointerOverGameObject()) continue;
            tap = at;
            break;
        }
    }
    if (!tap) return false;
    const std::size_t before = grid().PlacedObjects()->childCount();
    toggle.SetIsOn(true);
    engine::Input::InjectMouseButton(0, true);
    Frame();
    engine::Input::InjectMouseButton(0, false);
    Frame();
    toggle.SetIsOn(false);
    return grid().PlacedObjects()->childCount() + 1 == before;
}

bool TrackBuilder::Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
}
