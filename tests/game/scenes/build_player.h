#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/slot_item.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

// Plays the build screen the way a player does: presses its buttons, taps the screen, and
// waits for the piece to get where it was sent.
class BuildPlayer {
public:
    explicit BuildPlayer(engine::Engine& engine) : engine_(engine) {}

    void Frame(int count = 1) { engine_.StepFrames(count, 1.0f / 60.0f); }

    // Presses a visible button by its name; fails the test when it is missing or disabled.
    void Press(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        ASSERT_NE(object, nullptr) << name;
        auto* button = object->GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->IsInteractable()) << name;
        button->Press();
    }

    // A finger tap on a button where it shows on screen, routed by the event system: the
    // button must be the topmost element under its own centre.
    void Tap(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        ASSERT_NE(object, nullptr) << name;
        auto* rect = object->GetComponent<engine::ui::RectTransform>();
        ASSERT_NE(rect, nullptr) << name;
        const engine::Vector2 centre = rect->rect().center();
        engine::Input::InjectTouch(7, engine::TouchPhase::Began, centre);
        Frame();
        ASSERT_TRUE(engine::ui::EventSystem::current().IsPointerOverGameObject()) << name;
        engine::Input::InjectTouch(7, engine::TouchPhase::Ended, centre);
        Frame();
    }

    ItemBuild& controller() { return *ItemBuild::Instance.Get(); }
    GridBuild& grid() { return *GridBuild::Instance.Get(); }
    InventoryGame& supply() { return *InventoryGame::Instance.Get(); }

    // The slot now offering catalogue piece index, or -1.
    int SlotOffering(int index) {
        for (int slot = 0; slot < 3; ++slot) {
            if (supply().transform().GetChild(static_cast<std::size_t>(slot))->gameObject().GetComponent<SlotItem>()->idItem == index) return slot;
        }
        return -1;
    }

    // Seeds the random source so that the next draw of three offers index in its group: the
    // dice of the supply, as a test chooses them.
    static void SteerNextOffer(int index) {
        const int slot = index < 2 ? 0 : (index < 5 ? 1 : 2);
        for (std::uint32_t seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            const std::array<int, 3> draw{engine::Random::Range(0, 2), engine::Random::Range(2, 5), engine::Random::Range(5, 11)};
            if (draw[static_cast<std::size_t>(slot)] == index) {
                engine::Random::InitState(seed);
                return;
            }
        }
    }

    void TakePiece(int index) {
        const int slot = SlotOffering(index);
        ASSERT_GE(slot, 0) << "piece " << index << " not on offer";
        Tap("ItemSlot" + std::to_string(slot));
    }

    // Lets the controller glide and turn until it rests on its target.
    void Settle() {
        for (int n = 0; n < 600; ++n) {
            const bool there = engine::Vector3::Distance(controller().transform().position(), controller().moveToPosition()) < 1e-6f;
            const bool turned = engine::Quaternion::Angle(controller().transform().rotation(), controller().targetRotation) < 0.01f;
            if (there && turned) {
                Frame();
                return;
            }
            Frame();
        }
        FAIL() << "controller never settled";
    }

    // Steps cell by cell with the direction buttons (camera heading 0) and the level buttons
    // until the controller stands on the cell at this column, row and level.
    void MoveTo(int column, int row, int level) {
        const float half = grid().SizeXZ() * 0.5f;
        const engine::Vector3 o = grid().transform().position();
        for (int guard = 0; guard < 60; ++guard) {
            const engine::Vector3 p = controller().transform().position();
            const int c = static_cast<int>(std::lround((p.x - (o.x - half)) / GridBuild::size));
            const int r = static_cast<int>(std::lround((p.z - (o.z - half)) / GridBuild::size));
            const int l = static_cast<int>(std::lround((p.y - o.y) / GridBuild::high));
            if (c == column && r == row && l == level) return;
            if (c < column) Press("BtnMoveRight");
            else if (c > column) Press("BtnMoveLeft");
            else if (r < row) Press("BtnMoveUp");
            else if (r > row) Press("BtnMoveDown");
            else if (l < level) Press("BtnLevelUp");
            else Press("BtnLevelDown");
            Settle();
        }
        FAIL() << "could not reach " << column << "," << row << "," << level;
    }

    // Turns with the turn buttons until the target yaw is reached (quarter turns).
    void TurnTo(float yaw) {
        for (int guard = 0; guard < 4; ++guard) {
            const float now = controller().targetRotation.eulerAngles().y;
            if (std::fabs(engine::Mathf::DeltaAngle(now, yaw)) < 1.0f) break;
            Press("BtnTurnLeft");
        }
        Settle();
    }

    enum class Pointer { Mouse, Finger };

    // Clicks (or taps with a finger) the screen at the point where a world position shows.
    void TapAt(const engine::Vector3& world, Pointer pointer = Pointer::Mouse) {
        const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        const engine::Vector2 at(screen.x, screen.y);
        if (pointer == Pointer::Finger) {
            engine::Input::InjectTouch(8, engine::TouchPhase::Began, at);
            Frame();
            engine::Input::InjectTouch(8, engine::TouchPhase::Ended, at);
            Frame();
            return;
        }
        engine::Input::InjectPointerMove(at);
        engine::Input::InjectMouseButton(0, true);
        Frame();
        engine::Input::InjectMouseButton(0, false);
        Frame();
    }

private:
    engine::Engine& engine_;
};
