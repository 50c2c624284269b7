#pragma once

#include <cstdint>
#include <string>

#include "engine/math/vector3.h"
#include "game/headless/track_plan.h"

namespace engine {
class Engine;
}
class GridBuild;
class InventoryGame;
class ItemBuild;

// Plays the build screen of a running game scene through its buttons, as a player's taps
// reach them: supply slots, re-roll, turn, direction pad, level buttons and apply. Every
// operation answers false, with the first reason kept in error, when the screen does not
// let it happen. Shared by the headless game and the screenshot command.
class TrackBuilder {
public:
    // frameSeconds: the frame time of the build steps (the controller glides on frame time).
    TrackBuilder(engine::Engine& engine, std::string& error, float frameSeconds);

    void Frame(int count = 1);
    bool Press(const std::string& name);

    ItemBuild& controller();
    GridBuild& grid();
    InventoryGame& supply();

    // The supply slot offering the piece, or -1.
    int SlotOffering(int piece);
    // Seeds the random source so that the supply's next draw of three offers the piece in
    // its group: the dice as this player chooses them.
    void SteerNextOffer(int piece);
    // Re-rolls the supply first when the piece is not on offer.
    bool OfferFirst(int piece);

    track_plan::Cell CellOf(const engine::Vector3& point);
    engine::Vector3 PointOf(const track_plan::Cell& cell);
    // The grid as the planner sees it: taken cells and the two gates.
    bool ReadGrid(track_plan::Grid& plan);

    // Takes the piece from the supply and holds it on its planned cell and heading.
    bool Hold(const track_plan::Placement& step);
    // Applies the piece in hand, with the supply's next offer steered toward nextPiece (-1:
    // none).
    bool Apply(int nextPiece);

    bool Fail(const std::string& why);

private:
    bool Settle();
    bool MoveTo(const track_plan::Cell& target);
    bool TurnTo(int heading);

    engine::Engine& engine_;
    std::string& error_;
    float frameSeconds_;
    std::uint32_t steer_ = 0;
};
