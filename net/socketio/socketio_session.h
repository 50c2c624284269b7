#pragma once

// The network-thread half of SocketIoClient: one Engine.IO/Socket.IO connection at a time,
// reconnecting as configured. Internal to net_socketio.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>

#include "codec/socketio/socketio_packet.h"
#include "net/socketio/reconnect_backoff.h"
#include "net/socketio/server_address.h"
#include "net/socketio/websocket_link.h"

namespace net {

// What the network thread hands to the owner's thread, and the emits going the other way.
struct SocketIoShared {
    struct Notice {
        enum class Kind { Connect, Disconnect, ConnectError, Event, Log };
        Kind kind = Kind::Log;
        // Event name, disconnect reason, error message or log line.
        std::string text;
        // Event arguments.
        nlohmann::ordered_json args;
    };

    void Notify(Notice::Kind kind, std::string text, nlohmann::ordered_json args = {}) {
        std::lock_guard lock(mutex);
        notices.push_back(Notice{kind, std::move(text), std::move(args)});
    }

    std::mutex mutex;
    // Engine.IO message frames of emitted events not yet handed to a connection, oldest first.
    std::deque<std::string> pending;
    // Received notices not yet polled, in arrival order.
    std::deque<Notice> notices;
    // The session id of the current or last connection.
    std::string sid;
    std::atomic<bool> connected{false};
};

class SocketIoSession {
public:
    struct Config {
        ServerAddress address;
        WebSocketLink::Settings link;
        bool reconnect = true;
        int reconnectAttempts = 0;
        int reconnectDelayMs = 1000;
        int reconnectDelayMaxMs = 5000;
        double randomizationFactor = 0.5;
        int connectTimeoutMs = 20000;
        int closeTimeoutMs = 1000;
        // The Socket.IO connect packet ("0" or "0{...}").
        std::string connectPacket = "0";
        codec::socketio::Limits limits;
    };

    SocketIoSession(Config config, std::shared_ptr<SocketIoShared> shared);

    // The network thread's body: connects and runs until closed.
    void Run();

    // Any thread: new emits are waiting in shared->pending.
    void RequestFlush();
    // Any thread: connect again if the session gave up (or reconnection is off).
    void RequestConnect();
    // Any thread: close cleanly and end Run().
    void RequestClose();

private:
    enum class State { Idle, Connecting, Opening, Joining, Connected, Waiting, Closing, Closed };

    struct Frame {
        std::string text;
        // Emitted events go back to the pending queue when a connection drops; control
        // frames (pongs, connect, disconnect) do not.
        bool isEvent = false;
    };

    void StartAttempt();
    void ReadNext();
    void OnFrame(const std::string& frame, bool isText);
    void OnSocketIoPacket(const std::string& text);
    void OnConnected(const codec::socketio::Packet& packet);
    void ArmPingTimer();
    void Send(Frame frame, bool urgent = false);
    void PumpWrites();
    void MovePendingToWrites();
    void ReturnUnsentEvents();
    void Flush();
    void Drop(const std::string& reason, const std::string& detail);
    void ScheduleReconnect();
    void BeginClose();
    void Finish();
    void Reject(const std::string& reason);
    void Log(std::string line);

    Config config_;
    std::shared_ptr<SocketIoShared> shared_;
    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
    boost::asio::steady_timer attemptTimer_;
    boost::asio::steady_timer pingTimer_;
    boost::asio::steady_timer reconnectTimer_;
    boost::asio::steady_timer closeTimer_;
    ReconnectBackoff backoff_;
    std::atomic<bool> flushPosted_{false};

    // Everything below is touched by the network thread only.
    State state_ = State::Idle;
    std::shared_ptr<WebSocketLink> link_;
    // Bumped whenever a link is dropped, so completions of an old link are ignored.
    std::uint64_t generation_ = 0;
    std::int64_t pingWindowMs_ = 0;
    std::deque<Frame> writeQueue_;
    bool writing_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool finished_ = false;
};

}  // namespace net
