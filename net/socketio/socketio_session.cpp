#include "net/socketio/socketio_session.h"

#include <chrono>
#include <utility>

#include <boost/asio/post.hpp>

#include "codec/socketio/engineio_packet.h"

namespace net {
namespace {

namespace engineio = codec::engineio;
namespace sio = codec::socketio;

std::chrono::milliseconds Ms(std::int64_t ms) { return std::chrono::milliseconds(ms); }

}  // namespace

SocketIoSession::SocketIoSession(Config config, std::shared_ptr<SocketIoShared> shared)
    : config_(std::move(config)),
      shared_(std::move(shared)),
      attemptTimer_(io_),
      pingTimer_(io_),
      reconnectTimer_(io_),
      closeTimer_(io_),
      backoff_(config_.reconnectDelayMs, config_.reconnectDelayMaxMs, config_.randomizationFactor) {}

void SocketIoSession::Run() {
    work_.emplace(io_.get_executor());
    boost::asio::post(io_, [this] { StartAttempt(); });
    io_.run();
}

void SocketIoSession::RequestFlush() {
    if (flushPosted_.exchange(true)) return;
    boost::asio::post(io_, [this] {
        flushPosted_ = false;
        Flush();
    });
}

void SocketIoSession::RequestConnect() {
    boost::asio::post(io_, [this] {
        if (state_ != State::Idle || closing_) return;
        backoff_.Reset();
        StartAttempt();
    });
}

void SocketIoSession::RequestClose() {
    boost::asio::post(io_, [this] { BeginClose(); });
}

void SocketIoSession::StartAttempt() {
    if (closing_) return;
    state_ = State::Connecting;
    const auto generation = ++generation_;
    link_ = WebSocketLink::Create(io_, config_.address, config_.link);

    attemptTimer_.expires_after(Ms(config_.connectTimeoutMs));
    attemptTimer_.async_wait([this, generation](const boost::system::error_code& ec) {
        if (ec || generation != generation_) return;
        Drop("transport error", "timed out");
    });
    link_->AsyncConnect([this, generation](const boost::system::error_code& ec, const std::string& detail) {
        if (generation != generation_) return;
        if (ec) return Drop("transport error", detail);
        state_ = State::Opening;
        ReadNext();
    });
}

void SocketIoSession::ReadNext() {
    const auto generation = generation_;
    link_->AsyncRead([this, generation](const boost::system::error_code& ec, const std::string& frame,
                                        bool isText) {
        if (generation != generation_) return;
        if (ec) {
            if (state_ == State::Closing) return Finish();
            const bool peerClosed = WebSocketLink::IsClosedByPeer(ec);
            return Drop(peerClosed ? "transport close" : "transport error", ec.message());
        }
        OnFrame(frame, isText);
        if (generation == generation_ && link_) ReadNext();
    });
}

void SocketIoSession::OnFrame(const std::string& frame, bool isText) {
    // Binary frames would carry Socket.IO attachments, which the game never uses.
    if (!isText) return Reject("binary frame");
    auto parsed = engineio::ParsePacket(frame);
    if (!parsed) return Reject(parsed.error());
    engineio::Packet& packet = parsed.value();

    switch (packet.type) {
        case engineio::PacketType::Open: {
            if (state_ != State::Opening) return Reject("unexpected open packet");
            auto handshake = engineio::ParseHandshake(packet.data, config_.limits.json);
            if (!handshake) return Drop("transport error", handshake.error());
            pingWindowMs_ = handshake.value().pingIntervalMs + handshake.value().pingTimeoutMs;
            state_ = State::Joining;
            ArmPingTimer();
            Send(Frame{engineio::EncodePacket(engineio::PacketType::Message, config_.connectPacket), false});
            return;
        }
        case engineio::PacketType::Ping:
            if (state_ != State::Joining && state_ != State::Connected && state_ != State::Closing) {
                return Reject("ping before the handshake");
            }
            ArmPingTimer();
            Send(Frame{engineio::EncodePong(packet.data), false}, /*urgent=*/true);
            return;
        case engineio::PacketType::Close:
            if (state_ == State::Closing) return Finish();
            return Drop("transport close", "the server closed the session");
        case engineio::PacketType::Message:
            if (state_ != State::Joining && state_ != State::Connected && state_ != State::Closing) {
                return Reject("message before the handshake");
            }
            return OnSocketIoPacket(packet.data);
        case engineio::PacketType::Pong:
        case engineio::PacketType::Upgrade:
        case engineio::PacketType::Noop:
            return;
    }
}

void SocketIoSession::OnSocketIoPacket(const std::string& text) {
    auto parsed = sio::ParsePacket(text, config_.limits);
    if (!parsed) return Reject(parsed.error());
    const sio::Packet& packet = parsed.value();
    if (packet.nsp != "/") return Reject("packet for namespace " + packet.nsp);
    if (state_ == State::Closing) return;  // the owner has said goodbye; nothing more is delivered

    switch (packet.type) {
        case sio::PacketType::Connect:
            if (state_ != State::Joining) return Reject("unexpected connect packet");
            return OnConnected(packet);
        case sio::PacketType::Disconnect:
            return Drop("io server disconnect", {});
        case sio::PacketType::ConnectError: {
            if (state_ != State::Joining) return Reject("unexpected connect error packet");
            const std::string message = sio::ConnectErrorMessage(packet);
            return Drop("transport error", "refused by the server: " + message);
        }
        case sio::PacketType::Event: {
            if (state_ != State::Connected) return Reject("event before the connect answer");
            sio::Event event = sio::ToEvent(packet);
            shared_->Notify(SocketIoShared::Notice::Kind::Event, std::move(event.name), std::move(event.args));
            return;
        }
        case sio::PacketType::Ack:
            return;  // the client asks for no acknowledgements
        case sio::PacketType::BinaryEvent:
        case sio::PacketType::BinaryAck:
            return Reject("binary packet");
    }
}

void SocketIoSession::OnConnected(const sio::Packet& packet) {
    state_ = State::Connected;
    attemptTimer_.cancel();
    backoff_.Reset();
    std::string sid;
    if (packet.data.is_object()) {
        const auto it = packet.data.find("sid");
        if (it != packet.data.end() && it->is_string()) sid = it->get<std::string>();
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->sid = sid;
        shared_->notices.push_back({SocketIoShared::Notice::Kind::Connect, sid, {}});
    }
    shared_->connected = true;
    Flush();
}

void SocketIoSession::ArmPingTimer() {
    const auto generation = generation_;
    pingTimer_.expires_after(Ms(pingWindowMs_));
    pingTimer_.async_wait([this, generation](const boost::system::error_code& ec) {
        if (ec || generation != generation_) return;
        if (state_ == State::Closing) return Finish();
        Drop("ping timeout", {});
    });
}

void SocketIoSession::Send(Frame frame, bool urgent) {
    if (urgent) {
        writeQueue_.push_front(std::move(frame));
    } else {
        writeQueue_.push_back(std::move(frame));
    }
    PumpWrites();
}

void SocketIoSession::PumpWrites() {
    if (writing_ || !link_) return;
    if (writeQueue_.empty()) {
        if (state_ == State::Closing && !closeSent_) {
            closeSent_ = true;
            const auto generation = generation_;
            link_->AsyncClose([this, generation](const boost::system::error_code&, const std::string&) {
                if (generation == generation_) Finish();
            });
        }
        return;
    }
    Frame frame = std::move(writeQueue_.front());
    writeQueue_.pop_front();
    writing_ = true;
    const auto generation = generation_;
    link_->AsyncWrite(std::move(frame.text), [this, generation](const boost::system::error_code& ec,
                                                                const std::string& detail) {
        if (generation != generation_) return;
        writing_ = false;
        if (ec) {
            if (state_ == State::Closing) return Finish();
            return Drop("transport error", detail);
        }
        PumpWrites();
    });
}

void SocketIoSession::MovePendingToWrites() {
    std::deque<std::string> taken;
    {
        std::lock_guard lock(shared_->mutex);
        taken.swap(shared_->pending);
    }
    for (auto& text : taken) writeQueue_.push_back(Frame{std::move(text), true});
}

void SocketIoSession::ReturnUnsentEvents() {
    std::deque<std::string> unsent;
    for (auto& frame : writeQueue_) {
        if (frame.isEvent) unsent.push_back(std::move(frame.text));
    }
    writeQueue_.clear();
    writing_ = false;
    if (unsent.empty()) return;
    std::lock_guard lock(shared_->mutex);
    shared_->pending.insert(shared_->pending.begin(), std::make_move_iterator(unsent.begin()),
                            std::make_move_iterator(unsent.end()));
}

void SocketIoSession::Flush() {
    if (state_ != State::Connected) return;
    MovePendingToWrites();
    PumpWrites();
}

void SocketIoSession::Drop(const std::string& reason, const std::string& detail) {
    if (closing_) return Finish();
    const bool wasConnected = state_ == State::Connected;
    ++generation_;
    attemptTimer_.cancel();
    pingTimer_.cancel();
    if (link_) {
        link_->Abort();
        link_.reset();
    }
    ReturnUnsentEvents();

    if (wasConnected) {
        shared_->connected = false;
        Log("Socket.IO connection lost: " + reason + (detail.empty() ? "" : " (" + detail + ")"));
        shared_->Notify(SocketIoShared::Notice::Kind::Disconnect, reason);
    } else {
        const std::string what = detail.empty() ? reason : detail;
        Log("Socket.IO connect failed: " + what);
        shared_->Notify(SocketIoShared::Notice::Kind::ConnectError, what);
    }

    const bool limitReached =
        config_.reconnectAttempts > 0 && backoff_.Attempts() >= config_.reconnectAttempts;
    if (!config_.reconnect || limitReached) {
        state_ = State::Idle;
        if (config_.reconnect) Log("Socket.IO gave up reconnecting");
        return;
    }
    ScheduleReconnect();
}

void SocketIoSession::ScheduleReconnect() {
    const int delay = backoff_.NextDelayMs();
    state_ = State::Waiting;
    const auto generation = generation_;
    Log("Socket.IO reconnecting in " + std::to_string(delay) + " ms");
    reconnectTimer_.expires_after(Ms(delay));
    reconnectTimer_.async_wait([this, generation](const boost::system::error_code& ec) {
        if (ec || generation != generation_ || state_ != State::Waiting) return;
        StartAttempt();
    });
}

void SocketIoSession::BeginClose() {
    if (closing_) return;
    closing_ = true;
    reconnectTimer_.cancel();
    if (state_ != State::Connected) return Finish();

    // Say goodbye properly: everything emitted so far, then the Socket.IO disconnect, then
    // the WebSocket close; the timer bounds how long a slow server can keep us.
    state_ = State::Closing;
    closeTimer_.expires_after(Ms(config_.closeTimeoutMs));
    closeTimer_.async_wait([this](const boost::system::error_code& ec) {
        if (ec) return;
        Log("Socket.IO close timed out");
        Finish();
    });
    MovePendingToWrites();
    Send(Frame{engineio::EncodePacket(engineio::PacketType::Message, sio::EncodeDisconnect()), false});
}

void SocketIoSession::Finish() {
    if (finished_) return;
    finished_ = true;
    ++generation_;
    attemptTimer_.cancel();
    pingTimer_.cancel();
    reconnectTimer_.cancel();
    closeTimer_.cancel();
    if (link_) {
        link_->Abort();
        link_.reset();
    }
    writeQueue_.clear();
    writing_ = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.clear();
    }
    state_ = State::Closed;
    if (shared_->connected.exchange(false)) {
        shared_->Notify(SocketIoShared::Notice::Kind::Disconnect, "io client disconnect");
    }
    work_.reset();
    io_.stop();
}

void SocketIoSession::Reject(const std::string& reason) {
    Log("Socket.IO rejected a packet: " + reason);
}

void SocketIoSession::Log(std::string line) {
    shared_->Notify(SocketIoShared::Notice::Kind::Log, std::move(line));
}

}  // namespace net
