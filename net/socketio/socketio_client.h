#pragma once

// A Socket.IO 4 client (Engine.IO revision 4, WebSocket transport only) for the default
// namespace.
//
// Threads: the connection runs on a network thread of its own, which only parses and queues
// what arrives. Every handler runs inside Poll(), on the thread that calls it (the game's main
// thread, once per frame), in arrival order. All other operations belong to that same
// thread too.
//
// Order: events leave in the order they were emitted. Emits made while not connected wait and
// leave, in order, as soon as the next connection is up; events still waiting to be written
// when a connection drops go out on the next one. An event whose write was under way when the
// connection dropped may or may not have arrived; it is not sent twice.
//
// Reconnection: after any loss the client has not asked for (transport closed or failed, ping
// timeout, the server's disconnect packet, a refused connect) it tries again after a capped
// exponential delay with jitter, until Close().
//
// Received packets that break the protocol (bad JSON, wrong shapes, other namespaces, binary
// frames) are dropped with a log line saying why; the connection carries on. Faults in the
// WebSocket layer (oversized message, text that is not UTF-8) end the connection instead.
//
// Use, from the owner's thread:
//
//   net::SocketIoClient client({.url = "ws://127.0.0.1:3000"});
//   client.OnConnect([] { /* "open" */ });
//   client.On("register", [](const nlohmann::ordered_json& args) { /* args[0]["id"] */ });
//   client.Connect();
//   nlohmann::ordered_json room;              // members go out in insertion order
//   room["roomcode"] = "";
//   room["sizexz"] = 8;
//   client.Emit("createGame", room);          // queued until connected
//   ...
//   client.Poll();                            // once per frame: runs the handlers

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace net {

class SocketIoSession;
struct SocketIoShared;

class SocketIoClient {
public:
    struct Options {
        // ws://host:port or wss://host[:port], optionally with a path (default "/socket.io/")
        // and a query that goes before `query`.
        std::string url;
        // The Engine.IO query sent with the upgrade request.
        std::string query = "EIO=4&transport=websocket";
        // Reconnect after losses the client did not ask for.
        bool reconnect = true;
        // Attempts after a loss before giving up; 0 for no limit.
        int reconnectAttempts = 0;
        // First delay before reconnecting, the cap of the doubling delays, and the jitter share.
        int reconnectDelayMs = 1000;
        int reconnectDelayMaxMs = 5000;
        double randomizationFactor = 0.5;
        // Limit for one whole attempt: name lookup, TCP, TLS, upgrade, Engine.IO open and the
        // Socket.IO connect answer.
        int connectTimeoutMs = 20000;
        // How long Close() may spend sending what is queued and closing cleanly.
        int closeTimeoutMs = 1000;
        // Largest message accepted from the server.
        std::size_t maxMessageBytes = 1 << 20;
        // PEM file of certificate authorities trusted for wss; empty for the system's store.
        // The server's certificate and host name are always checked.
        std::string tlsCaFile;
        // Payload of the Socket.IO connect packet (the server's handshake.auth); null for none.
        nlohmann::ordered_json auth;
        // Diagnosis lines (connection failures, rejected packets, handler errors). Called on
        // the Poll() thread. When empty, lines go to standard error.
        std::function<void(const std::string& line)> log;
    };

    // args is the array of the event's arguments after its name: [] for an event without
    // payload, [{...}] for one with an object.
    using EventHandler = std::function<void(const nlohmann::ordered_json& args)>;

    explicit SocketIoClient(Options options);
    // Closes as Close() does and waits for the network thread (at most about closeTimeoutMs).
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient&) = delete;
    SocketIoClient& operator=(const SocketIoClient&) = delete;

    // Adds a handler for an event name; several handlers of one name run in the order added.
    void On(std::string event, EventHandler handler);
    // The connection to the default namespace is up (the room client's "open").
    void OnConnect(std::function<void()> handler);
    // The connection is gone: "io server disconnect", "io client disconnect", "ping timeout",
    // "transport close" or "transport error".
    void OnDisconnect(std::function<void(const std::string& reason)> handler);
    // An attempt failed: the server refused the connect (its message) or the connection could
    // not be made (what failed).
    void OnConnectError(std::function<void(const std::string& message)> handler);

    // Starts connecting on the network thread. Does nothing while already started.
    void Connect();

    // Sends ["event"] or ["event", data]. Floats in data are written in their shortest form
    // (codec::json::Dump). Any name may be sent, also one the reference client reserves.
    // Between Close() and the next Connect() emits are dropped.
    void Emit(std::string_view event);
    void Emit(std::string_view event, const nlohmann::ordered_json& data);

    // Ends the connection: what was emitted before goes out first, then a Socket.IO
    // disconnect and a WebSocket close. No reconnection follows. Does not block; emits that
    // cannot go out within closeTimeoutMs are dropped. Connect() may start again later.
    void Close();

    // Runs the handlers for everything received since the last call, in arrival order, and
    // returns how many notifications were handled. A handler that throws is logged; the
    // others still run.
    std::size_t Poll();

    // True while connected to the default namespace (already before OnConnect has run).
    bool Connected() const;

    // The session id the server gave in its connect answer; empty before the first.
    std::string Id() const;

    // Emitted events not yet handed to a connection (the room client bounds its queue by it).
    std::size_t PendingCount() const;

private:
    void Log(const std::string& line);
    void JoinSession();

    Options options_;
    std::shared_ptr<SocketIoShared> shared_;
    std::shared_ptr<SocketIoSession> session_;
    std::thread thread_;
    bool closeRequested_ = false;

    std::unordered_map<std::string, std::vector<EventHandler>> handlers_;
    std::vector<std::function<void()>> connectHandlers_;
    std::vector<std::function<void(const std::string&)>> disconnectHandlers_;
    std::vector<std::function<void(const std::string&)>> connectErrorHandlers_;
    // Cleared on destruction, so Poll() notices when a handler destroyed the client.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace net
