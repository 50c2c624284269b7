#include "game/saves/share_track.h"

#include <cmath>
#include <set>
#include <tuple>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/services/log.h"
#include "game/assets/catalogue.h"
#include "game/assets/piece_shapes.h"
#include "game/build/grid_build.h"
#include "game/build/grid_origin.h"
#include "game/build/inventory_game.h"
#include "game/saves/game_object_data.h"
#include "game/saves/save_race_track.h"
#include "game/saves/save_time.h"
#include "game/shell/game_float.h"

using nlohmann::ordered_json;
using engine::Log;
using engine::Quaternion;
using engine::Vector3;

namespace share_track {

namespace {

const char* CodeRefusal(FootprintFault fault) {
    return fault == FootprintFault::overlap ? "This track code has pieces that overlap"
                                            : "This track code has a piece that reaches outside its grid";
}
const char* SaveRefusal(FootprintFault fault) {
    return fault == FootprintFault::overlap ? "This save cannot be shared: two of its pieces overlap"
                                            : "This save cannot be shared: a piece reaches outside its grid";
}
// Removals and re-rolls of a fresh supply.
constexpr int kFreshCounter = 10;

// Lattice steps from the grid origin, as GetNearestPointOnGrid rounds them.
int Steps(float offset, float step) { return static_cast<int>(std::lround(offset / step)); }

share_code::Cell CellOf(const SaveEntry& e, int width) {
    return {Steps(e.t[0] - kSceneGridOrigin.x, GridBuild::size) + width / 2,
            Steps(e.t[2] - kSceneGridOrigin.z, GridBuild::size) + width / 2, Steps(e.t[1] - kSceneGridOrigin.y, GridBuild::high)};
}

// The cell's lattice point, computed as GetNearestPointOnGrid computes it.
Vector3 PointOf(const share_code::Cell& c, int width) {
    return Vector3(static_cast<float>(c.column - width / 2) * GridBuild::size + kSceneGridOrigin.x,
                   static_cast<float>(c.level) * GridBuild::high + kSceneGridOrigin.y,
                   static_cast<float>(c.row - width / 2) * GridBuild::size + kSceneGridOrigin.z);
}

// Quarter turns of a placed object; empty when it is turned any other way.
std::optional<int> QuarterTurns(const SaveEntry& e) {
    const Quaternion rotation = Quaternion::Euler(e.t[3], e.t[4], e.t[5]);
    const Vector3 forward = rotation * Vector3(0.0f, 0.0f, 1.0f);
    if (std::fabs(forward.y) > 1e-3f) return std::nullopt;
    const int turns = static_cast<int>(std::lround(std::atan2(forward.x, forward.z) / (std::acos(-1.0f) / 2.0f)));
    const Quaternion snapped = Quaternion::Euler(0.0f, static_cast<float>(turns) * 90.0f, 0.0f);
    if (Quaternion::Angle(rotation, snapped) > 1.0f) return std::nullopt;
    return ((turns % 4) + 4) % 4;
}

ordered_json Entry(int id, const Vector3& p, int quarterTurns) {
    GameObjectData data;
    data.id = id;
    data.objecttransform = {p.x, p.y, p.z, 0.0f, static_cast<float>(quarterTurns * 90), 0.0f};
    return SaveRaceTrack::ObjectEntry(data);
}

}  // namespace

std::optional<share_code::Track> TrackOfDocument(const ordered_json& document, std::string& error) {
    SavePlan plan;
    if (const auto missing = SaveRaceTrack::ReadPlan(document, plan)) {
        error = "This save cannot be shared: " + *missing + " is missing or unusable";
        return std::nullopt;
    }
    share_code::Track track;
    track.width = plan.sizexz;
    track.levels = plan.sizey;
    track.playerId = plan.playerid;
    int starts = 0, finishes = 0;
    for (const SaveEntry& e : plan.track) {
        if (e.id == catalogue::kStackId) continue;
        const auto turns = QuarterTurns(e);
        if (!turns) {
            error = "This save cannot be shared: a piece is not turned in quarter turns";
            return std::nullopt;
        }
        const share_code::Placed placed{e.id, CellOf(e, track.width), *turns};
        if (e.id == catalogue::kStartGateId) {
            track.start = {0, placed.cell, placed.quarterTurns};
            ++starts;
        } else if (e.id == catalogue::kFinishGateId) {
            track.finish = {0, placed.cell, placed.quarterTurns};
            ++finishes;
        } else if (e.id >= 0 && e.id < catalogue::kPieceCount) {
            track.pieces.push_back(placed);
        } else {
            Log::Line("Share codes: a \"track\" entry of id ", e.id, " is not a piece; left out of the code");
        }
    }
    if (starts != 1 || finishes != 1) {
        error = "This save cannot be shared: it needs one start gate and one finish gate";
        return std::nullopt;
    }
    for (const SaveEntry& e : plan.stack) track.stacks.push_back(CellOf(e, track.width));
    return track;
}

FootprintFault CheckFootprints(const share_code::Track& track) {
    std::set<std::tuple<int, int, int>> taken;
    for (const share_code::Placed* gate : {&track.start, &track.finish}) {
        if (!taken.insert({gate->cell.column, gate->cell.row, gate->cell.level}).second) return FootprintFault::overlap;
    }
    const auto& infos = catalogue::PieceInfos();
    for (const share_code::Placed& piece : track.pieces) {
        const Quaternion turn = Quaternion::Euler(0.0f, static_cast<float>(piece.quarterTurns * 90), 0.0f);
        for (const Vector3& offset : FootprintOffsets(infos[static_cast<std::size_t>(piece.kind)].slotType)) {
            const Vector3 turned = turn * offset;
            const int column = piece.cell.column + static_cast<int>(std::lround(turned.x));
            const int row = piece.cell.row + static_cast<int>(std::lround(turned.z));
            const int level = piece.cell.level + static_cast<int>(std::lround(turned.y));
            // The lattice has one level above the highest a piece may stand on.
            if (column < 0 || column >= track.width || row < 0 || row >= track.width || level < 0 || level > track.levels) {
                return FootprintFault::outside;
            }
            if (!taken.insert({column, row, level}).second) return FootprintFault::overlap;
        }
    }
    return FootprintFault::none;
}

CodeResult CodeOfDocument(const ordered_json& document) {
    std::string error;
    const std::optional<share_code::Track> track = TrackOfDocument(document, error);
    if (!track) return {{}, error};
    if (const FootprintFault fault = CheckFootprints(*track); fault != FootprintFault::none) return {{}, SaveRefusal(fault)};
    share_code::EncodeResult encoded = share_code::Encode(*track);
    return {std::move(encoded.code), std::move(encoded.error)};
}

DocumentResult DocumentOfCode(const std::string& code, const std::string& saveKey) {
    const share_code::DecodeResult decoded = share_code::Decode(code);
    if (!decoded.track) return {nullptr, decoded.error};
    if (const FootprintFault fault = CheckFootprints(*decoded.track); fault != FootprintFault::none) return {nullptr, CodeRefusal(fault)};
    return {DocumentOfTrack(*decoded.track, saveKey), {}};
}

ordered_json DocumentOfTrack(const share_code::Track& t, const std::string& saveKey) {
    ordered_json track = ordered_json::object();
    std::size_t n = 0;
    // The gates first, as a new game places them.
    track[std::to_string(n++)] = Entry(catalogue::kStartGateId, PointOf(t.start.cell, t.width), t.start.quarterTurns);
    track[std::to_string(n++)] = Entry(catalogue::kFinishGateId, PointOf(t.finish.cell, t.width), t.finish.quarterTurns);
    for (const share_code::Placed& p : t.pieces) track[std::to_string(n++)] = Entry(p.kind, PointOf(p.cell, t.width), p.quarterTurns);
    ordered_json stack = ordered_json::object();
    for (std::size_t i = 0; i < t.stacks.size(); ++i) stack[std::to_string(i)] = Entry(catalogue::kStackId, PointOf(t.stacks[i], t.width), 0);

    const std::array<int, 3> offer = InventoryGame::DrawOffer();
    const save_time::DateTime now = save_time::Now();
    ordered_json data = ordered_json::object();
    data["daytime"] = save_time::DayTimeText(now);
    data["distance"] = GameFloat::GetString(0.0f);
    data["playerid"] = t.playerId;
    data["sizexz"] = t.width;
    data["sizey"] = t.levels;
    data["inventory"] = std::to_string(offer[0]) + "," + std::to_string(offer[1]) + "," + std::to_string(offer[2]);
    data["randomLength"] = kFreshCounter;
    data["removeLength"] = kFreshCounter;

    const SaveIdentity identity = SaveRaceTrack::NewIdentity(saveKey);
    ordered_json document = ordered_json::object();
    document["data"] = std::move(data);
    document["track"] = std::move(track);
    document["stack"] = std::move(stack);
    document["time"] = save_time::TimeText(now);
    document["id"] = identity.id;
    document["rot"] = GameFloat::GetVector3String(identity.rot);
    document["distance"] = GameFloat::GetString(identity.distance);
    return document;
}

}  // namespace share_track
