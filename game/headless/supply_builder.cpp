#include "game/headless/supply_builder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

#include "game/build/inventory_game.h"
#include "game/headless/track_builder.h"

namespace supply_builder {

namespace {

using track_plan::Cell;
using track_plan::Grid;

// Fresh starts of the planner when checking that a way to the finish stays open.
constexpr int kCheckAttempts = 8;

// A piece that joins the open end: where it goes and what it covers.
struct Candidate {
    int piece = 0;
    track_plan::Step step;
    std::vector<Cell> cells;
    bool finishes = false;
    // The chance that the offer after it joins where it leads.
    float chance = 1.0f;
};

// The piece laid at the open end of grid, when it fits there: its cells free and inside, its
// origin where the controller reaches, and the cell it leads into free (or the finish gate,
// entered along its heading).
bool Joins(const Grid& grid, int piece, Candidate& out) {
    out.piece = piece;
    out.step = track_plan::Follow(piece, grid.start, grid.startHeading);
    const Cell& o = out.step.placement.origin;
    if (o.column < 1 || o.row < 1 || o.level < 0 || o.level >= grid.levels) return false;
    out.cells = track_plan::Footprint(piece, o, out.step.placement.heading);
    for (const Cell& c : out.cells) {
        if (!grid.Inside(c) || grid.taken[static_cast<std::size_t>(grid.Index(c))] || c == out.step.next) return false;
    }
    out.finishes = out.step.next == grid.finish;
    if (out.finishes) return out.step.heading == grid.finishHeading;
    return grid.Inside(out.step.next) && !grid.taken[static_cast<std::size_t>(grid.Index(out.step.next))];
}

Grid After(const Grid& grid, const Candidate& c) {
    Grid next = grid;
    for (const Cell& cell : c.cells) next.taken[static_cast<std::size_t>(next.Index(cell))] = true;
    next.start = c.step.next;
    next.startHeading = c.step.heading;
    return next;
}

int Distance(const Grid& grid, const Cell& c) {
    return std::abs(c.column - grid.finish.column) + std::abs(c.row - grid.finish.row) + 2 * std::abs(c.level - grid.finish.level);
}

std::array<int, 3> Offer(TrackBuilder& player) { return player.supply().randomItemsIndex; }

// The chance that a new offer holds a piece that joins the open end of grid: each slot draws
// one piece of its group, evenly (slot 0: pieces 0-1, slot 1: 2-4, slot 2: 5-10).
float OfferChance(const Grid& grid) {
    static constexpr int kGroups[3][2] = {{0, 1}, {2, 4}, {5, 10}};
    float none = 1.0f;
    for (const auto& group : kGroups) {
        int joins = 0;
        for (int piece = group[0]; piece <= group[1]; ++piece) {
            Candidate c;
            joins += Joins(grid, piece, c) ? 1 : 0;
        }
        none *= 1.0f - static_cast<float>(joins) / static_cast<float>(group[1] - group[0] + 1);
    }
    return 1.0f - none;
}

// Ends where the next offer likely joins are the ones a player aims for.
constexpr float kLikelyOffer = 0.7f;

}  // namespace

Outcome Build(TrackBuilder& player, const Grid& start, const Options& options) {
    Outcome out;
    Grid grid = start;
    std::mt19937 random(options.seed);
    int free = 0;
    for (bool taken : grid.taken) free += taken ? 0 : 1;
    // A player-like track covers a length of its own choosing, up to most of the grid.
    int target = 0;
    if (options.style == Style::Winding) target = std::uniform_int_distribution<int>(1, std::max(1, free * 3 / 5))(random);
    int covered = 0;
    // What each laid piece stood on, for taking it off again, and the pieces taken off.
    struct Laid {
        Grid before;
        int piece;
        std::size_t cells;
    };
    struct Ban {
        Cell at;
        track_plan::Heading heading;
        int piece;
    };
    std::vector<Laid> laid;
    std::vector<Ban> banned;
    for (int guard = 0; guard < 4 * free + 40; ++guard) {
        std::vector<Candidate> joining;
        const std::array<int, 3> offer = Offer(player);
        for (int slot = 0; slot < 3; ++slot) {
            Candidate c;
            const int piece = offer[static_cast<std::size_t>(slot)];
            const bool isBanned = std::any_of(banned.begin(), banned.end(), [&](const Ban& b) {
                return b.piece == piece && b.at == grid.start && b.heading == grid.startHeading;
            });
            if (isBanned || !Joins(grid, piece, c)) continue;
            if (!c.finishes && !track_plan::Joinable(After(grid, c), random(), kCheckAttempts)) continue;
            c.chance = c.finishes ? 1.0f : OfferChance(After(grid, c));
            joining.push_back(std::move(c));
        }
        if (joining.empty()) {
            if (player.supply().GetRandomLength() > 0) {
                if (!player.Press("BtnRandom")) return out;
                player.Frame();
                ++out.rerolls;
                continue;
            }
            // Out of re-rolls: take the last piece off again and try the offer where it stood,
            // without laying that piece there once more.
            engine::GameObject* last = player.LastPlaced();
            if (laid.empty() || !last || !player.Remove(*last)) {
                player.Fail("no piece on offer joins the track and no re-roll or removal is left");
                return out;
            }
            ++out.removals;
            const Laid back = laid.back();
            laid.pop_back();
            out.pieces.pop_back();
            grid = back.before;
            covered -= static_cast<int>(back.cells);
            banned.push_back(Ban{grid.start, grid.startHeading, back.piece});
            continue;
        }
        const bool homeward = options.style == Style::Direct || covered >= target;
        // Where the next offer likely joins, if anywhere; else the likeliest end.
        std::vector<const Candidate*> likely;
        const Candidate* likeliest = &joining.front();
        for (const Candidate& c : joining) {
            if (c.chance >= kLikelyOffer && (homeward || !c.finishes)) likely.push_back(&c);
            if (c.chance > likeliest->chance) likeliest = &c;
        }
        const Candidate* chosen = likeliest;
        if (homeward) {
            std::uniform_real_distribution<float> noise(0.0f, 1.5f);
            float best = 1e9f;
            for (const Candidate* c : likely) {
                const float score = c->finishes ? -1.0f : static_cast<float>(Distance(grid, c->step.next)) + noise(random);
                if (score < best) {
                    best = score;
                    chosen = c;
                }
            }
        } else if (!likely.empty()) {
            // Any piece that keeps the track going; the finish only when nothing else joins.
            chosen = likely[std::uniform_int_distribution<std::size_t>(0, likely.size() - 1)(random)];
        }
        for (const Candidate& c : joining) {
            if (homeward && c.finishes) chosen = &c;
        }
        if (!player.Hold(chosen->step.placement)) return out;
        if (options.beforeApply && !options.beforeApply(out.pieces.size())) return out;
        if (!player.Apply()) return out;
        out.pieces.push_back(chosen->step.placement);
        laid.push_back(Laid{grid, chosen->piece, chosen->cells.size()});
        covered += static_cast<int>(chosen->cells.size());
        const bool finished = chosen->finishes;
        grid = After(grid, *chosen);
        if (finished) {
            out.joined = true;
            return out;
        }
    }
    player.Fail("the track did not reach the finish gate");
    return out;
}

}  // namespace supply_builder
