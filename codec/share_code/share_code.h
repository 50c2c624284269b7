#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The share code of a track: a short text a player pastes to open someone else's track.
//
// Layout: one version byte, the length of the packed payload as a varint, the raw-deflated
// payload, then the CRC-32 of everything before it (big-endian), all in URL-safe base64
// without fill. The payload is varints:
// width, levels, player car, the start and finish gates (cell index, quarter turns), the
// pieces in placing order (cell index as a zig-zag step from the cell before, then kind × 4 +
// quarter turns) and the stacks (zig-zag steps of their cell indexes). A cell index counts
// level by level, column by column, row by row: (level × width + column) × width + row.
namespace share_code {

inline constexpr std::uint8_t kVersion = 1;
// Kinds a code may name: the catalogue's pieces 0 to 10.
inline constexpr int kPieceKinds = 11;

// A cell counted from 0 at the grid's low corner.
struct Cell {
    int column = 0;
    int row = 0;
    int level = 0;
    bool operator==(const Cell&) const = default;
};

// A gate or a piece on its cell, turned by quarter turns (0 to 3) about the vertical axis.
struct Placed {
    // Catalogue index of a piece; unused for gates.
    int kind = 0;
    Cell cell;
    int quarterTurns = 0;
    bool operator==(const Placed&) const = default;
};

struct Track {
    int width = 0;
    int levels = 0;
    // Which car at the start gate is the player's (0 or 1).
    int playerId = 0;
    Placed start;
    Placed finish;
    std::vector<Placed> pieces;
    std::vector<Cell> stacks;
    bool operator==(const Track&) const = default;
};

// The code of a track whose values are in range (see Decode); empty with a reason otherwise.
struct EncodeResult {
    std::string code;
    std::string error;
};
EncodeResult Encode(const Track& track);

// A decoded track, or the reason the code is refused in words a player reads.
struct DecodeResult {
    std::optional<Track> track;
    std::string error;
};
// Refuses text outside the alphabet, a damaged or cut-off code, an unknown version, a grid
// size the game does not build (width even 4 to 20, levels 1 to 3), and a gate, piece or
// stack whose cell lies outside the grid's columns, rows and levels. Whether pieces overlap
// depends on their footprints, which the game checks.
DecodeResult Decode(std::string_view text);

}  // namespace share_code
