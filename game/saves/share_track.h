#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "codec/share_code/share_code.h"

// Share codes of track saves: the code of a save document, and the document a code opens.
// Only the grid, the gates, the pieces, the stacks and the player's car travel in a code; an
// opened track gets a fresh supply, both counters full, and a save identity of its own.
namespace share_track {

struct CodeResult {
    std::string code;
    // Why the document has no code, in words; empty on success.
    std::string error;
};
// The code of a save document as the game writes them.
CodeResult CodeOfDocument(const nlohmann::ordered_json& document);

struct DocumentResult {
    // A save document ready for GameManager.saveDict; null when refused.
    nlohmann::ordered_json document;
    // Why the code was refused, in words a player reads; empty on success.
    std::string error;
};
// Decodes a code and checks its pieces' footprints (inside the grid, no two on one cell, none
// on a gate) before anything is built. `saveKey` is the stored collection the new save id must
// not clash with.
DocumentResult DocumentOfCode(const std::string& code, const std::string& saveKey);

// The save document of a track whose footprints fit (see CheckFootprints).
nlohmann::ordered_json DocumentOfTrack(const share_code::Track& track, const std::string& saveKey);

enum class FootprintFault { none, overlap, outside };
// Whether every piece's footprint lies inside the grid (up to the level above the highest
// level pieces stand on) on cells no gate or other piece takes.
FootprintFault CheckFootprints(const share_code::Track& track);

// The track of a document, cells counted from the scene's grid origin.
std::optional<share_code::Track> TrackOfDocument(const nlohmann::ordered_json& document, std::string& error);

}  // namespace share_track
