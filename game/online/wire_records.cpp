#include "game/online/wire_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "codec/json/json_writer.h"
#include "game/shell/method_extensions.h"

namespace Project::Networking {

nlohmann::ordered_json Vector3Transform::ToJson() const {
    nlohmann::ordered_json out;
    out["x"] = x;
    out["y"] = y;
    out["z"] = z;
    return out;
}

nlohmann::ordered_json RoomGame::ToJson() const {
    nlohmann::ordered_json out;
    out["roomcode"] = roomcode;
    out["sizexz"] = sizexz;
    out["sizey"] = sizey;
    out["carcolor"] = carcolor;
    return out;
}

nlohmann::ordered_json ServerObject::ToJson() const {
    nlohmann::ordered_json out;
    out["name"] = name;
    out["position"] = position.ToJson();
    out["rotation"] = rotation.ToJson();
    out["userid"] = userid;
    return out;
}

nlohmann::ordered_json Player::ToJson() const {
    nlohmann::ordered_json out;
    out["id"] = id;
    out["username"] = username;
    out["position"] = position.ToJson();
    out["rotationy"] = rotationy;
    out["ismove"] = ismove;
    out["hp"] = hp;
    return out;
}

nlohmann::ordered_json Message::ToJson() const {
    nlohmann::ordered_json out;
    out["from"] = from;
    out["text"] = text;
    return out;
}

std::string ColorText(const engine::Color& color) {
    auto channel = [](float v) {
        const float clamped = std::clamp(v, 0.0f, 1.0f);
        return static_cast<unsigned>(std::lround(clamped * 255.0f));
    };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return text;
}

namespace wire {

namespace {

const nlohmann::ordered_json* Member(const nlohmann::ordered_json& payload, const char* key) {
    if (!payload.is_object()) return nullptr;
    auto it = payload.find(key);
    if (it == payload.end()) return nullptr;
    return &*it;
}

}  // namespace

std::optional<std::string> Text(const nlohmann::ordered_json& payload, const char* key) {
    const auto* value = Member(payload, key);
    if (!value) return std::nullopt;
    return MethodExtensions::RemoveQuotes(codec::json::Dump(*value));
}

std::optional<std::string> String(const nlohmann::ordered_json& payload, const char* key) {
    const auto* value = Member(payload, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<float> Number(const nlohmann::ordered_json& payload, const char* key) {
    const auto* value = Member(payload, key);
    if (!value) return std::nullopt;
    if (!value->is_number()) return 0.0f;
    const double number = value->get<double>();
    if (!std::isfinite(number)) return 0.0f;
    return static_cast<float>(number);
}

std::optional<int> Integer(const nlohmann::ordered_json& payload, const char* key) {
    const std::optional<float> number = Number(payload, key);
    if (!number) return std::nullopt;
    // Truncated toward zero; values beyond an int's range are held at its ends.
    const float truncated = std::trunc(*number);
    if (truncated >= 2147483520.0f) return 2147483520;
    if (truncated <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(truncated);
}

std::optional<engine::Vector3> Vector(const nlohmann::ordered_json& payload, const char* key) {
    const auto* value = Member(payload, key);
    if (!value) return std::nullopt;
    const auto x = Number(*value, "x");
    const auto y = Number(*value, "y");
    const auto z = Number(*value, "z");
    if (!x || !y || !z) return std::nullopt;
    return engine::Vector3(*x, *y, *z);
}

}  // namespace wire

}  // namespace Project::Networking
