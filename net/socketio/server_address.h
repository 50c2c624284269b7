#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "codec/socketio/parse_result.h"

namespace net {

// Where a Socket.IO client connects: the parts of a ws:// or wss:// address that the TCP, TLS
// and WebSocket layers need.
struct ServerAddress {
    // True for wss:// (and https://).
    bool secure = false;
    // Host name or IP literal, without the brackets of an IPv6 literal.
    std::string host;
    std::uint16_t port = 0;
    // The HTTP Host header: host, plus ":port" when it is not the scheme's default.
    std::string hostHeader;
    // Path and query of the WebSocket upgrade request, e.g. /socket.io/?EIO=4&transport=websocket.
    std::string target;
};

// Reads an address such as "ws://127.0.0.1:3000", "wss://game.example.org" or
// "ws://[::1]:3000/socket.io/?room=1". ws, wss, http and https are accepted (http as ws).
// Without a path (or with "/") the path is "/socket.io/". The target's query is the address's
// own query, if any, followed by engineQuery. A fragment is ignored; user info is refused.
codec::socketio::ParseResult<ServerAddress> ParseServerAddress(
    std::string_view url, std::string_view engineQuery = "EIO=4&transport=websocket");

}  // namespace net
