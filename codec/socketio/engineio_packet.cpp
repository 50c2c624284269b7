#include "codec/socketio/engineio_packet.h"

namespace codec::engineio {
namespace {

// Reads a non-negative integer member no larger than max.
bool ReadCount(const nlohmann::ordered_json& object, const char* key, std::int64_t max,
                      std::int64_t* out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(max)) return false;
        *out = static_cast<std::int64_t>(value);
        return true;
    }
    const auto value = it->get<std::int64_t>();
    if (value < 0 || value > max) return false;
    *out = value;
    return true;
}

}  // namespace

ParseResult<Packet> ParsePacket(std::string_view frame) {
    using Result = ParseResult<Packet>;
    if (frame.empty()) return Result::Fail("empty Engine.IO packet");
    const char type = frame[0];
    if (type < '0' || type > '6') return Result::Fail("unknown Engine.IO packet type");
    Packet packet;
    packet.type = static_cast<PacketType>(type);
    packet.data.assign(frame.substr(1));
    switch (packet.type) {
        case PacketType::Close:
        case PacketType::Upgrade:
        case PacketType::Noop:
            if (!packet.data.empty()) return Result::Fail("unexpected data in Engine.IO packet");
            break;
        default:
            break;
    }
    return Result::Ok(std::move(packet));
}

ParseResult<Handshake> ParseHandshake(std::string_view json,
                                      const codec::socketio::JsonLimits& limits) {
    using Result = ParseResult<Handshake>;
    auto parsed = codec::socketio::ParseJson(json, limits);
    if (!parsed) return Result::Fail("handshake: " + parsed.error());
    const auto& object = parsed.value();
    if (!object.is_object()) return Result::Fail("handshake is not a JSON object");

    Handshake handshake;
    const auto sid = object.find("sid");
    if (sid == object.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
        return Result::Fail("handshake without a session id");
    }
    handshake.sid = sid->get<std::string>();
    if (!ReadCount(object, "pingInterval", kMaxHandshakeMs, &handshake.pingIntervalMs)) {
        return Result::Fail("handshake without a valid pingInterval");
    }
    if (!ReadCount(object, "pingTimeout", kMaxHandshakeMs, &handshake.pingTimeoutMs)) {
        return Result::Fail("handshake without a valid pingTimeout");
    }
    if (object.contains("maxPayload") &&
        !ReadCount(object, "maxPayload", INT64_MAX, &handshake.maxPayload)) {
        return Result::Fail("handshake with an invalid maxPayload");
    }
    if (const auto upgrades = object.find("upgrades"); upgrades != object.end()) {
        if (!upgrades->is_array()) return Result::Fail("handshake upgrades is not an array");
        for (const auto& name : *upgrades) {
            if (!name.is_string()) return Result::Fail("handshake upgrade is not a string");
            handshake.upgrades.push_back(name.get<std::string>());
        }
    }
    return Result::Ok(std::move(handshake));
}

std::string EncodePacket(PacketType type, std::string_view data) {
    std::string frame;
    frame.reserve(1 + data.size());
    frame += static_cast<char>(type);
    frame.append(data);
    return frame;
}

}  // namespace codec::engineio
