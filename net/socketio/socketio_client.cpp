#include "net/socketio/socketio_client.h"

#include <exception>
#include <iostream>
#include <utility>

#include "codec/json/json_writer.h"
#include "codec/socketio/engineio_packet.h"
#include "codec/socketio/socketio_packet.h"
#include "net/socketio/server_address.h"
#include "net/socketio/socketio_session.h"

namespace net {
namespace {

using Notice = SocketIoShared::Notice;

std::string EventFrame(std::string socketIoPacket) {
    return codec::engineio::EncodePacket(codec::engineio::PacketType::Message, socketIoPacket);
}

}  // namespace

SocketIoClient::SocketIoClient(Options options)
    : options_(std::move(options)), shared_(std::make_shared<SocketIoShared>()) {}

SocketIoClient::~SocketIoClient() {
    *alive_ = false;
    Close();
    JoinSession();
}

void SocketIoClient::On(std::string event, EventHandler handler) {
    handlers_[std::move(event)].push_back(std::move(handler));
}

void SocketIoClient::OnConnect(std::function<void()> handler) {
    connectHandlers_.push_back(std::move(handler));
}

void SocketIoClient::OnDisconnect(std::function<void(const std::string&)> handler) {
    disconnectHandlers_.push_back(std::move(handler));
}

void SocketIoClient::OnConnectError(std::function<void(const std::string&)> handler) {
    connectErrorHandlers_.push_back(std::move(handler));
}

void SocketIoClient::Connect() {
    if (session_ && !closeRequested_) {
        session_->RequestConnect();
        return;
    }
    JoinSession();

    auto address = ParseServerAddress(options_.url, options_.query);
    if (!address) {
        const std::string message = "address \"" + options_.url + "\" not usable: " + address.error();
        shared_->Notify(Notice::Kind::Log, "Socket.IO " + message);
        shared_->Notify(Notice::Kind::ConnectError, message);
        return;
    }
    SocketIoSession::Config config;
    config.address = std::move(address.value());
    config.link.maxMessageBytes = options_.maxMessageBytes;
    config.link.tlsCaFile = options_.tlsCaFile;
    config.reconnect = options_.reconnect;
    config.reconnectAttempts = options_.reconnectAttempts;
    config.reconnectDelayMs = options_.reconnectDelayMs;
    config.reconnectDelayMaxMs = options_.reconnectDelayMaxMs;
    config.randomizationFactor = options_.randomizationFactor;
    config.connectTimeoutMs = options_.connectTimeoutMs;
    config.closeTimeoutMs = options_.closeTimeoutMs;
    config.connectPacket =
        options_.auth.is_null() ? codec::socketio::EncodeConnect() : codec::socketio::EncodeConnect(options_.auth);
    config.limits.json.maxBytes = options_.maxMessageBytes;

    closeRequested_ = false;
    session_ = std::make_shared<SocketIoSession>(std::move(config), shared_);
    thread_ = std::thread([session = session_] { session->Run(); });
}

void SocketIoClient::Emit(std::string_view event) {
    if (closeRequested_) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.push_back(EventFrame(codec::socketio::EncodeEvent(event)));
    }
    if (session_) session_->RequestFlush();
}

void SocketIoClient::Emit(std::string_view event, const nlohmann::ordered_json& data) {
    if (closeRequested_) return;
    // Encoded here, so the payload is taken as it is now even if the caller changes it later.
    std::string frame = EventFrame(codec::socketio::EncodeEvent(event, data));
    {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.push_back(std::move(frame));
    }
    if (session_) session_->RequestFlush();
}

void SocketIoClient::Close() {
    if (!session_) {
        std::lock_guard lock(shared_->mutex);
        shared_->pending.clear();
        return;
    }
    if (closeRequested_) return;
    closeRequested_ = true;
    session_->RequestClose();
}

std::size_t SocketIoClient::Poll() {
    std::deque<Notice> notices;
    {
        std::lock_guard lock(shared_->mutex);
        notices.swap(shared_->notices);
    }
    // A handler may destroy this client (leaving a room does); stop touching it then.
    const std::shared_ptr<bool> alive = alive_;
    std::size_t handled = 0;

    const auto guarded = [&](const std::string& what, const auto& call) {
        try {
            call();
        } catch (const std::exception& e) {
            if (*alive) Log("Socket.IO handler for " + what + " failed: " + e.what());
        } catch (...) {
            if (*alive) Log("Socket.IO handler for " + what + " failed");
        }
        return *alive;
    };

    for (Notice& notice : notices) {
        if (notice.kind == Notice::Kind::Log) {
            Log(notice.text);
            continue;
        }
        ++handled;
        switch (notice.kind) {
            case Notice::Kind::Connect: {
                const auto handlers = connectHandlers_;
                for (const auto& handler : handlers) {
                    if (!guarded("connect", [&] { handler(); })) return handled;
                }
                break;
            }
            case Notice::Kind::Disconnect: {
                const auto handlers = disconnectHandlers_;
                for (const auto& handler : handlers) {
                    if (!guarded("disconnect", [&] { handler(notice.text); })) return handled;
                }
                break;
            }
            case Notice::Kind::ConnectError: {
                const auto handlers = connectErrorHandlers_;
                for (const auto& handler : handlers) {
                    if (!guarded("connect error", [&] { handler(notice.text); })) return handled;
                }
                break;
            }
            case Notice::Kind::Event: {
                const auto found = handlers_.find(notice.text);
                if (found == handlers_.end()) break;
                const auto handlers = found->second;
                for (const auto& handler : handlers) {
                    if (!guarded("\"" + notice.text + "\"", [&] { handler(notice.args); })) return handled;
                }
                break;
            }
            case Notice::Kind::Log:
                break;
        }
    }
    return handled;
}

bool SocketIoClient::Connected() const { return shared_->connected; }

std::string SocketIoClient::Id() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->sid;
}

void SocketIoClient::Log(const std::string& line) {
    if (options_.log) {
        options_.log(line);
    } else {
        std::cerr << line << '\n';
    }
}

void SocketIoClient::JoinSession() {
    if (thread_.joinable()) thread_.join();
    session_.reset();
}

std::size_t SocketIoClient::PendingCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->pending.size();
}

}  // namespace net
