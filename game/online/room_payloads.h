#pragma once

#include <array>
#include <compare>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/vector3.h"

// Readers of what the game server sends that the game builds from: each gives the values the
// game can use, or the reason they were refused. A server address is a setting and a ws://
// line can be tampered with, so nothing here trusts the numbers it reads.
namespace Project::Networking::room_payloads {

// Values, or why there are none.
template <typename T>
struct Checked {
    std::optional<T> value;
    std::string reason;

    static Checked Ok(T v) { return {std::move(v), {}}; }
    static Checked Refused(std::string why) { return {std::nullopt, std::move(why)}; }
    explicit operator bool() const { return value.has_value(); }
};

struct GridSize {
    int width = 0;
    int levels = 0;

    // The cells a grid of this size holds (every level and the top), the most anything the
    // room places on it can number.
    int Cells() const { return width * width * (levels + 1); }
};

// "sizexz" and "sizey" of "joinGame": a grid the start menu could have made (even width from
// 4 to maxWidth, 1 to maxLevels levels); anything else is refused, not bent into one, since
// the other player's grid would then differ from ours.
Checked<GridSize> ReadGridSize(const nlohmann::ordered_json& payload, int maxWidth, int maxLevels);

// "item1", "item2", "item3": catalogue indices, each within 0..pieceCount-1.
Checked<std::array<int, 3>> ReadOffer(const nlohmann::ordered_json& payload, int pieceCount);

// "stack" of "randomItem": the re-roll cost, 0 up to the re-rolls left.
Checked<int> ReadRerollCost(const nlohmann::ordered_json& payload, int rerollsLeft);

// A cell of the grid by its indices: column and row from -width/2, level from 0.
struct Cell {
    long column = 0;
    long level = 0;
    long row = 0;
    auto operator<=>(const Cell&) const = default;
};

// The cell a position measured from the grid's origin lies on, when it is one of the grid's:
// column and row within the width, level within the levels (the top one included when
// allowTop).
std::optional<Cell> CellOf(const engine::Vector3& relative, const GridSize& grid, bool allowTop);
inline bool OnGrid(const engine::Vector3& relative, const GridSize& grid, bool allowTop) {
    return CellOf(relative, grid, allowTop).has_value();
}

// Stacks loaded on each cell so far in a room.
using StacksPerCell = std::map<Cell, int>;
// Stacks on one cell beyond this are left out. A room draws a stack's cell at random, so two
// or three may share one; many on one cell only come from a server that means harm, and each
// more on a cell costs the physics a pair with every other one there.
constexpr int kMaxStacksPerCell = 8;

// The positions of "stackposititon" (the wire's spelling), in order, each with the stack
// offset added (half a cell, half a level) as the game places them. An element without its
// three numbers ends the list there, as it always did. Left out, and counted: elements off
// the grid, those on a cell that holds kMaxStacksPerCell already, and everything beyond room
// (the stacks the grid still has cells for).
struct StackList {
    std::vector<engine::Vector3> positions;
    std::size_t offGrid = 0;
    std::size_t crowded = 0;
    std::size_t beyondRoom = 0;
    bool cutShort = false;
};
// gridOrigin is the grid object's world position (the wire's positions are world positions);
// onCells is updated with the stacks taken.
Checked<StackList> ReadStacks(const nlohmann::ordered_json& payload, const GridSize& grid, const engine::Vector3& gridOrigin,
                              std::size_t room, StacksPerCell& onCells);

// A chat text cut to at most maxChars characters (UTF-8 code points); true in cut when it was.
std::string CutText(const std::string& text, std::size_t maxChars, bool& cut);

}  // namespace Project::Networking::room_payloads
