#pragma once

// The three classes of the race record files and the platform's generic list of object
// descriptions, with their writers and readers. Files are written record for record the way
// the platform's own binary formatter writes them, so that either side reads the other's
// files; the readers accept any conforming writer's layout and any library name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codec/nrbf/nrbf_format.h"
#include "codec/nrbf/nrbf_reader.h"

namespace codec::nrbf {

// The game's code library, named in every file we write.
inline constexpr std::string_view kGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The record index: one id per saved record, in the order they were saved.
struct GameAdapterData {
    std::vector<std::string> saverecordid;

    bool operator==(const GameAdapterData&) const = default;
};

// The game data of one record.
struct GamePlayData {
    // Local save time, "MM/dd/yyyy HH:mm".
    std::string daytime;
    // Distance from the race statistics.
    float distance = 0.0f;
    // Index (0 or 1) of the player's car.
    std::int32_t playerid = 0;
    // Grid width in cells.
    std::int32_t sizexz = 0;
    // Grid height in levels.
    std::int32_t sizey = 0;
    // Lane 0's points, one coordinate per array.
    std::vector<float> v0x;
    std::vector<float> v0y;
    std::vector<float> v0z;
    // Lane 1's points.
    std::vector<float> v1x;
    std::vector<float> v1y;
    std::vector<float> v1z;

    bool operator==(const GamePlayData&) const = default;
};

// One placed object: its id and world position x, y, z then Euler angles x, y, z in degrees.
struct GameObjectData {
    std::int32_t id = 0;
    std::vector<float> objecttransform;

    bool operator==(const GameObjectData&) const = default;
};

// The platform's generic list of GameObjectData as it is stored: the backing array at its
// full capacity (slots past the count are empty), the count and the change counter.
struct GameObjectDataList {
    std::vector<std::optional<GameObjectData>> _items;
    std::int32_t _size = 0;
    std::int32_t _version = 0;

    // The list as the platform holds it after adding `objects` one by one to a new list: the
    // capacity grows 0, 4, 8, 16, ... and every addition counts as a change.
    static GameObjectDataList From(std::vector<GameObjectData> objects);
    // The first `_size` slots, empty slots left out.
    std::vector<GameObjectData> Objects() const;

    bool operator==(const GameObjectDataList&) const = default;
};

// Whole files. A null string or array in a file reads as an empty one.
std::vector<std::uint8_t> WriteGameAdapterData(const GameAdapterData& data, std::string_view library = kGameLibrary);
std::vector<std::uint8_t> WriteGamePlayData(const GamePlayData& data, std::string_view library = kGameLibrary);
// Throws std::invalid_argument when `_size` lies outside 0 ... capacity.
std::vector<std::uint8_t> WriteGameObjectDataList(const GameObjectDataList& list,
                                                  std::string_view library = kGameLibrary);

Result<GameAdapterData> ReadGameAdapterData(std::span<const std::uint8_t> bytes, const Limits& limits = {});
Result<GamePlayData> ReadGamePlayData(std::span<const std::uint8_t> bytes, const Limits& limits = {});
Result<GameObjectDataList> ReadGameObjectDataList(std::span<const std::uint8_t> bytes, const Limits& limits = {});

// The same, from a document already read.
Result<GameAdapterData> ToGameAdapterData(const Document& doc, const Limits& limits = {});
Result<GamePlayData> ToGamePlayData(const Document& doc, const Limits& limits = {});
Result<GameObjectDataList> ToGameObjectDataList(const Document& doc, const Limits& limits = {});

}  // namespace codec::nrbf
