#pragma once

// Socket.IO protocol revision 5 packets, carried as the data of Engine.IO message packets:
//   <type>[<namespace>,][<ack id>][<JSON payload>]
// for example 0 (connect), 2["chat",{"text":"hi"}] (event), 2/admin,17["x"] (event in
// namespace /admin asking for acknowledgement 17).
//
// Binary packets (attachments sent as separate frames) are not used by the game and are
// rejected. Acknowledgement ids are read and kept, but nothing here answers them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "codec/socketio/json_limits.h"
#include "codec/socketio/parse_result.h"

namespace codec::socketio {

enum class PacketType : char {
    Connect = '0',
    Disconnect = '1',
    Event = '2',
    Ack = '3',
    ConnectError = '4',
    BinaryEvent = '5',
    BinaryAck = '6',
};

struct Packet {
    PacketType type = PacketType::Connect;
    // "/" for the default namespace.
    std::string nsp = "/";
    // The acknowledgement id, when the packet carries one.
    std::optional<std::uint64_t> ackId;
    // The JSON payload; null when the packet has none. For an event: the whole array, the
    // name first.
    nlohmann::ordered_json data;
};

// A received event, split into its name and the arguments after it.
struct Event {
    std::string name;
    nlohmann::ordered_json args = nlohmann::ordered_json::array();
};

struct Limits {
    JsonLimits json;
    std::size_t maxNamespaceLength = 256;
    // Arguments in one event or ack, the name included (the reference server's limit).
    std::size_t maxElements = 100;
};

// Ack ids longer than this many digits are rejected (they must stay exact in JavaScript).
constexpr std::size_t kMaxAckIdDigits = 15;

// Parses one packet. Checks, like the reference parser, that the payload fits the type:
// connect carries nothing or an object, disconnect nothing, connect-error a string or an
// object, an event a non-empty array whose first element is a string that is not a reserved
// name ("connect", "connect_error", "disconnect", "disconnecting", "newListener",
// "removeListener"), an ack an array.
ParseResult<Packet> ParsePacket(std::string_view text, const Limits& limits = {});

// Splits an event packet's payload into name and arguments.
Event ToEvent(const Packet& packet);

// The message of a connect-error packet: the "message" member of an object or the string.
std::string ConnectErrorMessage(const Packet& packet);

// True for event names the reference implementation keeps for itself.
bool IsReservedEventName(std::string_view name);

// Packets the client sends, on the default namespace.
std::string EncodeConnect();
std::string EncodeConnect(const nlohmann::ordered_json& auth);
std::string EncodeDisconnect();
// ["name"]
std::string EncodeEvent(std::string_view name);
// ["name",<data>], data written by codec::json::Dump (floats in their shortest form).
std::string EncodeEvent(std::string_view name, const nlohmann::ordered_json& data);

}  // namespace codec::socketio
