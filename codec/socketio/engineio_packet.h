#pragma once

// Engine.IO protocol revision 4 packets as they travel in WebSocket text frames: one type digit
// followed by the packet's data ("4hello" is a message carrying "hello").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/socketio/json_limits.h"
#include "codec/socketio/parse_result.h"

namespace codec::engineio {

using codec::socketio::ParseResult;

enum class PacketType : char {
    Open = '0',     // server -> client, with the JSON handshake
    Close = '1',
    Ping = '2',     // revision 4: the server pings, the client answers
    Pong = '3',
    Message = '4',  // carries one Socket.IO packet
    Upgrade = '5',
    Noop = '6',
};

struct Packet {
    PacketType type = PacketType::Noop;
    // The text after the type digit (message content, ping/pong data, handshake JSON).
    std::string data;
};

// What the server's open packet tells the client.
struct Handshake {
    std::string sid;
    std::vector<std::string> upgrades;
    std::int64_t pingIntervalMs = 0;
    std::int64_t pingTimeoutMs = 0;
    // Largest packet the server accepts; 0 when the server did not say.
    std::int64_t maxPayload = 0;
};

// Largest interval or timeout accepted from a handshake (one day); larger values are surely
// broken and would overflow timer arithmetic.
constexpr std::int64_t kMaxHandshakeMs = 24LL * 60 * 60 * 1000;

// Splits a text frame into type and data. Close, upgrade and noop must carry no data.
ParseResult<Packet> ParsePacket(std::string_view frame);

// Reads the JSON of an open packet: "sid" (non-empty string), "pingInterval" and "pingTimeout"
// (integers 0..kMaxHandshakeMs) are required; "upgrades" (array of strings) and "maxPayload"
// (non-negative integer) are optional.
ParseResult<Handshake> ParseHandshake(std::string_view json,
                                      const codec::socketio::JsonLimits& limits = {});

// The text frame for a packet.
std::string EncodePacket(PacketType type, std::string_view data = {});

// A pong answering a ping with the given data ("2" -> "3", "2probe" -> "3probe").
inline std::string EncodePong(std::string_view pingData) {
    return EncodePacket(PacketType::Pong, pingData);
}

}  // namespace codec::engineio
