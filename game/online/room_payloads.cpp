#include "game/online/room_payloads.h"

#include <cmath>

#include "game/build/grid_build.h"
#include "game/online/wire_records.h"
#include "game/shell/grid_size.h"

using engine::Vector3;

namespace Project::Networking::room_payloads {

namespace {

// The stack offset the game adds before snapping a stack to its cell.
const Vector3 kStackOffset(0.05f, 0.04f, 0.05f);

// The lattice index of a coordinate, when it lies within low..high.
std::optional<long> IndexWithin(double units, double step, long low, long high) {
    if (!std::isfinite(units)) return std::nullopt;
    const double index = std::nearbyint(units / step);
    if (index < static_cast<double>(low) || index > static_cast<double>(high)) return std::nullopt;
    return static_cast<long>(index);
}

}  // namespace

Checked<GridSize> ReadGridSize(const nlohmann::ordered_json& payload, int maxWidth, int maxLevels) {
    const auto width = wire::Integer(payload, "sizexz");
    const auto levels = wire::Integer(payload, "sizey");
    if (!width || !levels) return Checked<GridSize>::Refused("no grid size");
    if (grid_size::Width(*width, maxWidth) != *width || grid_size::Levels(*levels, maxLevels) != *levels) {
        return Checked<GridSize>::Refused("grid size " + std::to_string(*width) + " x " + std::to_string(*levels) +
                                          " is not one the game makes");
    }
    return Checked<GridSize>::Ok({*width, *levels});
}

Checked<std::array<int, 3>> ReadOffer(const nlohmann::ordered_json& payload, int pieceCount) {
    std::array<int, 3> items{};
    const char* const keys[] = {"item1", "item2", "item3"};
    for (std::size_t slot = 0; slot < items.size(); ++slot) {
        const auto item = wire::Integer(payload, keys[slot]);
        if (!item) return Checked<std::array<int, 3>>::Refused(std::string("no ") + keys[slot]);
        if (*item < 0 || *item >= pieceCount) {
            return Checked<std::array<int, 3>>::Refused(std::string(keys[slot]) + " " + std::to_string(*item) + " is not a piece");
        }
        items[slot] = *item;
    }
    return Checked<std::array<int, 3>>::Ok(items);
}

Checked<int> ReadRerollCost(const nlohmann::ordered_json& payload, int rerollsLeft) {
    const auto cost = wire::Integer(payload, "stack");
    if (!cost) return Checked<int>::Refused("no re-roll cost");
    if (*cost < 0 || *cost > rerollsLeft) {
        return Checked<int>::Refused("re-roll cost " + std::to_string(*cost) + " with " + std::to_string(rerollsLeft) + " left");
    }
    return Checked<int>::Ok(*cost);
}

std::optional<Cell> CellOf(const Vector3& relative, const GridSize& grid, bool allowTop) {
    const long half = grid.width / 2;
    const long topLevel = allowTop ? grid.levels : grid.levels - 1;
    const auto column = IndexWithin(relative.x, GridBuild::size, -half, half - 1);
    const auto row = IndexWithin(relative.z, GridBuild::size, -half, half - 1);
    const auto level = IndexWithin(relative.y, GridBuild::high, 0, topLevel);
    if (!column || !row || !level) return std::nullopt;
    return Cell{*column, *level, *row};
}

Checked<StackList> ReadStacks(const nlohmann::ordered_json& payload, const GridSize& grid, const Vector3& gridOrigin, std::size_t room,
                              StacksPerCell& onCells) {
    if (!payload.is_object()) return Checked<StackList>::Refused("no stack list");
    const auto list = payload.find("stackposititon");
    if (list == payload.end() || !list->is_array()) return Checked<StackList>::Refused("no stack list");
    StackList stacks;
    for (const auto& element : *list) {
        const auto x = wire::Number(element, "x");
        const auto y = wire::Number(element, "y");
        const auto z = wire::Number(element, "z");
        if (!x || !y || !z) {
            stacks.cutShort = true;
            break;
        }
        const Vector3 at = Vector3(*x, *y, *z) + kStackOffset;
        const std::optional<Cell> cell = CellOf(at - gridOrigin, grid, false);
        if (!cell) {
            ++stacks.offGrid;
        } else if (stacks.positions.size() >= room) {
            ++stacks.beyondRoom;
        } else if (int& here = onCells[*cell]; here >= kMaxStacksPerCell) {
            ++stacks.crowded;
        } else {
            ++here;
            stacks.positions.push_back(at);
        }
    }
    return Checked<StackList>::Ok(std::move(stacks));
}

std::string CutText(const std::string& text, std::size_t maxChars, bool& cut) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A code point starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == maxChars) {
            cut = true;
            return text.substr(0, i);
        }
        ++chars;
    }
    cut = false;
    return text;
}

}  // namespace Project::Networking::room_payloads
