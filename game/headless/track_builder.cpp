#include "game/headless/track_builder.h"

#include <array>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/math/mathf.h"
#include "engine/ui/button.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/slot_item.h"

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

void TrackBuilder::Frame(int count) { engine_.StepFrames(count, frameSeconds_); }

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

void TrackBuilder::SteerNextOffer(int piece) {
    const int slot = piece < 2 ? 0 : (piece < 5 ? 1 : 2);
    for (std::uint32_t seed = 1; seed < 100000; ++seed) {
        engine::Random::InitState(seed + steer_);
        const std::array<int, 3> draw{engine::Random::Range(0, 2), engine::Random::Range(2, 5), engine::Random::Range(5, 11)};
        if (draw[static_cast<std::size_t>(slot)] == piece) {
            engine::Random::InitState(seed + steer_);
            steer_ += 7919;
            return;
        }
    }
}

bool TrackBuilder::OfferFirst(int piece) {
    if (SlotOffering(piece) >= 0) return true;
    SteerNextOffer(piece);
    if (!Press("BtnRandom")) return false;
    Frame();
    return true;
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

bool TrackBuilder::Apply(int nextPiece) {
    if (nextPiece >= 0) SteerNextOffer(nextPiece);
    const std::size_t before = grid().PlacedObjects()->childCount();
    if (!Press("BtnApply")) return false;
    Frame();
    if (controller().isBuild() || grid().PlacedObjects()->childCount() != before + 1) return Fail("apply placed nothing");
    return true;
}

bool TrackBuilder::Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
    return false;
}
