#include "codec/socketio/socketio_packet.h"

#include <array>

#include "codec/json/json_writer.h"

namespace codec::socketio {
namespace {

constexpr std::array<std::string_view, 6> kReservedEventNames = {
    "connect", "connect_error", "disconnect", "disconnecting", "newListener", "removeListener",
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks that the payload has the shape its packet type requires.
const char* PayloadProblem(const Packet& packet, const Limits& limits) {
    const auto& data = packet.data;
    switch (packet.type) {
        case PacketType::Connect:
            if (!data.is_null() && !data.is_object()) return "connect payload is not an object";
            return nullptr;
        case PacketType::Disconnect:
            if (!data.is_null()) return "disconnect packet with a payload";
            return nullptr;
        case PacketType::ConnectError:
            if (!data.is_string() && !data.is_object()) {
                return "connect error payload is neither a string nor an object";
            }
            return nullptr;
        case PacketType::Event:
            if (!data.is_array() || data.empty()) return "event payload is not a non-empty array";
            if (data.size() > limits.maxElements) return "event has too many arguments";
            if (!data[0].is_string()) return "event name is not a string";
            if (IsReservedEventName(data[0].get_ref<const std::string&>())) {
                return "event name is reserved";
            }
            return nullptr;
        case PacketType::Ack:
            if (!data.is_array()) return "ack payload is not an array";
            if (data.size() > limits.maxElements) return "ack has too many arguments";
            return nullptr;
        case PacketType::BinaryEvent:
        case PacketType::BinaryAck:
            return "binary packets are not supported";
    }
    return "unknown packet type";
}

}  // namespace

bool IsReservedEventName(std::string_view name) {
    for (const auto reserved : kReservedEventNames) {
        if (name == reserved) return true;
    }
    return false;
}

ParseResult<Packet> ParsePacket(std::string_view text, const Limits& limits) {
    using Result = ParseResult<Packet>;
    if (text.empty()) return Result::Fail("empty Socket.IO packet");
    const char type = text[0];
    if (type < '0' || type > '6') return Result::Fail("unknown Socket.IO packet type");
    Packet packet;
    packet.type = static_cast<PacketType>(type);
    if (packet.type == PacketType::BinaryEvent || packet.type == PacketType::BinaryAck) {
        return Result::Fail("binary packets are not supported");
    }

    std::size_t i = 1;
    if (i < text.size() && text[i] == '/') {
        const std::size_t comma = text.find(',', i);
        const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        if (end - i > limits.maxNamespaceLength) return Result::Fail("namespace too long");
        packet.nsp.assign(text.substr(i, end - i));
        i = comma == std::string_view::npos ? text.size() : comma + 1;
    }

    const std::size_t idStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i > idStart) {
        if (i - idStart > kMaxAckIdDigits) return Result::Fail("ack id too long");
        if (packet.type != PacketType::Event && packet.type != PacketType::Ack) {
            return Result::Fail("ack id on a packet that cannot carry one");
        }
        std::uint64_t id = 0;
        for (std::size_t k = idStart; k < i; ++k) id = id * 10 + static_cast<unsigned>(text[k] - '0');
        packet.ackId = id;
    } else if (packet.type == PacketType::Ack) {
        return Result::Fail("ack without an id");
    }

    if (i < text.size()) {
        auto payload = ParseJson(text.substr(i), limits.json);
        if (!payload) return Result::Fail(payload.error());
        packet.data = std::move(payload.value());
    }
    if (const char* problem = PayloadProblem(packet, limits)) return Result::Fail(problem);
    return Result::Ok(std::move(packet));
}

Event ToEvent(const Packet& packet) {
    Event event;
    if (!packet.data.is_array() || packet.data.empty() || !packet.data[0].is_string()) return event;
    event.name = packet.data[0].get<std::string>();
    for (std::size_t k = 1; k < packet.data.size(); ++k) event.args.push_back(packet.data[k]);
    return event;
}

std::string ConnectErrorMessage(const Packet& packet) {
    if (packet.data.is_string()) return packet.data.get<std::string>();
    if (packet.data.is_object()) {
        const auto message = packet.data.find("message");
        if (message != packet.data.end() && message->is_string()) return message->get<std::string>();
    }
    return {};
}

std::string EncodeConnect() { return std::string(1, static_cast<char>(PacketType::Connect)); }

std::string EncodeConnect(const nlohmann::ordered_json& auth) {
    std::string text = EncodeConnect();
    codec::json::DumpTo(text, auth);
    return text;
}

std::string EncodeDisconnect() { return std::string(1, static_cast<char>(PacketType::Disconnect)); }

std::string EncodeEvent(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 5);
    text += static_cast<char>(PacketType::Event);
    text += '[';
    codec::json::AppendString(text, name);
    text += ']';
    return text;
}

std::string EncodeEvent(std::string_view name, const nlohmann::ordered_json& data) {
    std::string text;
    text += static_cast<char>(PacketType::Event);
    text += '[';
    codec::json::AppendString(text, name);
    text += ',';
    codec::json::DumpTo(text, data);
    text += ']';
    return text;
}

}  // namespace codec::socketio
