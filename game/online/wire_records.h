#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/color.h"
#include "engine/math/vector3.h"

// The plain records the room client sends to the game server, each written as one JSON
// object with its members in the order listed here. Members left unset go out as "" (text),
// 0 (numbers) and an all-zero record (nested records).
namespace Project::Networking {

struct Vector3Transform {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    nlohmann::ordered_json ToJson() const;
};

// A room to create or to join.
struct RoomGame {
    std::string roomcode;
    int sizexz = 0;
    int sizey = 0;
    // The car colour as RRGGBB in upper-case hexadecimal, without "#".
    std::string carcolor;

    nlohmann::ordered_json ToJson() const;
};

// A piece taken or placed.
struct ServerObject {
    std::string name;
    Vector3Transform position;
    Vector3Transform rotation;
    std::string userid;

    nlohmann::ordered_json ToJson() const;
};

// The piece in hand's place.
struct Player {
    std::string id;
    std::string username;
    Vector3Transform position;
    float rotationy = 0.0f;
    int ismove = 0;
    int hp = 0;

    nlohmann::ordered_json ToJson() const;
};

// A chat line.
struct Message {
    std::string from;
    std::string text;

    nlohmann::ordered_json ToJson() const;
};

// The colour as the room sends it: each channel clamped to 0..1, scaled to 0..255 and
// rounded, six upper-case hexadecimal digits.
std::string ColorText(const engine::Color& color);

// Readers of incoming payloads. A member that is missing gives nothing, so the handler ends.
namespace wire {
// A member read as text: its JSON text with every double quote removed (a string gives its
// characters, a number its digits).
std::optional<std::string> Text(const nlohmann::ordered_json& payload, const char* key);
// A member that must be a JSON string ("name", "from", "text"); anything else gives nothing.
std::optional<std::string> String(const nlohmann::ordered_json& payload, const char* key);
// A number member as a 32-bit float; a member that is not a number reads as 0.
std::optional<float> Number(const nlohmann::ordered_json& payload, const char* key);
// A number member truncated toward zero.
std::optional<int> Integer(const nlohmann::ordered_json& payload, const char* key);
// A {"x","y","z"} member.
std::optional<engine::Vector3> Vector(const nlohmann::ordered_json& payload, const char* key);
}  // namespace wire

}  // namespace Project::Networking
