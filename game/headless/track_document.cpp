#include "game/headless/track_document.h"

#include "game/build/grid_build.h"
#include "game/build/grid_origin.h"
#include "game/shell/game_float.h"

using nlohmann::ordered_json;

namespace track_document {

namespace {

// Save ids of the gates (the catalogue's ids after the eleven pieces).
constexpr int kStartGateId = 11;
constexpr int kFinishGateId = 12;

// A gate's yaw, as the new game turns it: it faces out of the grid.
float GateYawDegrees(int side) {
    switch (side) {
        case 0: return 270.0f;
        case 1: return 90.0f;
        case 2: return 180.0f;
        default: return 0.0f;
    }
}

std::string Transform(const Track& track, const track_plan::Cell& cell, float yaw) {
    const float half = GridBuild::size * static_cast<float>(track.width) * 0.5f;
    const engine::Vector3 o = kSceneGridOrigin;
    const std::vector<float> values{o.x - half + GridBuild::size * static_cast<float>(cell.column),
                                    o.y + GridBuild::high * static_cast<float>(cell.level),
                                    o.z - half + GridBuild::size * static_cast<float>(cell.row), 0.0f, yaw, 0.0f};
    return GameFloat::GetArrayString(",", values);
}

ordered_json Entry(int id, const std::string& transform) {
    ordered_json entry = ordered_json::object();
    entry["id"] = id;
    entry["transform"] = transform;
    return entry;
}

track_plan::Cell Ahead(const track_plan::Cell& c, track_plan::Heading h) {
    static constexpr int dx[4] = {0, 1, 0, -1};
    static constexpr int dz[4] = {1, 0, -1, 0};
    return {c.column + dx[h], c.row + dz[h], c.level};
}

}  // namespace

track_plan::Heading OutOfGrid(int side) {
    static constexpr track_plan::Heading out[4] = {3, 1, 2, 0};
    return out[side & 3];
}

track_plan::Heading IntoGrid(int side) { return (OutOfGrid(side) + 2) % 4; }

track_plan::Grid PlanGrid(const Track& track) {
    track_plan::Grid grid;
    grid.width = track.width;
    grid.levels = track.levels;
    grid.taken.assign(static_cast<std::size_t>(track.width * track.width * track.levels), false);
    for (const Gate* gate : {&track.start, &track.finish}) {
        if (grid.Inside(gate->cell)) grid.taken[static_cast<std::size_t>(grid.Index(gate->cell))] = true;
    }
    grid.startHeading = IntoGrid(track.start.side);
    grid.start = Ahead(track.start.cell, grid.startHeading);
    grid.finish = track.finish.cell;
    grid.finishHeading = OutOfGrid(track.finish.side);
    return grid;
}

ordered_json Document(const Track& track, const std::string& id) {
    ordered_json data = ordered_json::object();
    data["daytime"] = "12/24/2026 12:00";
    data["distance"] = "0";
    data["playerid"] = track.playerId;
    data["sizexz"] = track.width;
    data["sizey"] = track.levels;
    data["inventory"] = "0,2,5";
    data["randomLength"] = 10;
    data["removeLength"] = 10;

    ordered_json pieces = ordered_json::object();
    int n = 0;
    pieces[std::to_string(n++)] = Entry(kStartGateId, Transform(track, track.start.cell, GateYawDegrees(track.start.side)));
    pieces[std::to_string(n++)] = Entry(kFinishGateId, Transform(track, track.finish.cell, GateYawDegrees(track.finish.side)));
    for (const track_plan::Placement& p : track.pieces) {
        pieces[std::to_string(n++)] = Entry(p.piece, Transform(track, p.origin, 90.0f * static_cast<float>(p.heading)));
    }

    ordered_json doc = ordered_json::object();
    doc["data"] = std::move(data);
    doc["track"] = std::move(pieces);
    doc["stack"] = ordered_json::object();
    doc["time"] = "12/24/2026 12:00:00";
    doc["id"] = id;
    doc["rot"] = "0,0,0";
    doc["distance"] = "3";
    return doc;
}

std::string Describe(const std::vector<track_plan::Placement>& pieces) {
    std::string text;
    for (const track_plan::Placement& p : pieces) {
        if (!text.empty()) text += ' ';
        text += std::to_string(p.piece) + "@" + std::to_string(p.origin.column) + "," + std::to_string(p.origin.row) + "," +
                std::to_string(p.origin.level) + ">" + std::to_string(p.heading);
    }
    return text;
}

}  // namespace track_document
