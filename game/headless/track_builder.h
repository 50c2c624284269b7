#pragma once

#include <cstdint>
#include <string>

#include "engine/math/vector3.h"
#include "game/headless/track_plan.h"

namespace engine {
class Engine;
class GameObject;
}
namespace engine {
class Camera;
}
namespace engine::ui {
class RectTransform;
class Toggle;
}
class GridBuild;
class TrackObject;
class InventoryGame;
class FrameClock;
class ItemBuild;

// Plays the build screen of a running game scene through its buttons, as a player's taps
// reach them: supply slots, re-roll, turn, direction pad, level buttons and apply. It takes
// what the supply offers; it never touches the random source. Every
// operation answers false, with the first reason kept in error, when the screen does not
// let it happen. Shared by the headless game and the screenshot command.
class TrackBuilder {
public:
    // frameSeconds: the frame time of the build steps (the controller glides on frame time).
    TrackBuilder(engine::Engine& engine, std::string& error, float frameSeconds);

    void Frame(int count = 1);
    // Frames take the clock's times from now on instead of frameSeconds.
    void UseClock(FrameClock* clock) { clock_ = clock; }
    bool Press(const std::string& name);

    ItemBuild& controller();
    GridBuild& grid();
    InventoryGame& supply();

    // The supply slot offering the piece, or -1.
    int SlotOffering(int piece);

    track_plan::Cell CellOf(const engine::Vector3& point);
    engine::Vector3 PointOf(const track_plan::Cell& cell);
    // The grid as the planner sees it: taken cells and the two gates.
    bool ReadGrid(track_plan::Grid& plan);

    // Takes the piece from the supply and holds it on its planned cell and heading.
    bool Hold(const track_plan::Placement& step);
    // Applies the piece in hand; the supply draws its next offer.
    bool Apply();
    // The last piece placed, or null.
    engine::GameObject* LastPlaced();
    // Takes piece off the grid with the remove tool: switches it on and taps the piece where
    // it shows on screen. False when no removal is left or the tap would not reach the piece
    // (hidden behind another or under the controls); nothing is removed then.
    bool Remove(engine::GameObject& piece);

    bool Fail(const std::string& why);

private:
    bool TapRemove(engine::GameObject& piece, engine::ui::Toggle& toggle, TrackObject& track, engine::ui::RectTransform& area,
                   engine::Camera& camera);
    bool Settle();
    bool MoveTo(const track_plan::Cell& target);
    bool TurnTo(int heading);

    engine::Engine& engine_;
    std::string& error_;
    float frameSeconds_;
    FrameClock* clock_ = nullptr;
};
