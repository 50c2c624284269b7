#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/system/error_code.hpp>

#include "net/socketio/server_address.h"

namespace net {

// One WebSocket connection (ws or wss) over Boost.Beast, driven from the thread that runs its
// io_context. It knows nothing of Engine.IO; the Socket.IO client stacks that on top.
//
// At most one read and one write may be outstanding at a time, and no write once a close has
// started. Completion handlers run on the io_context's thread, also after Abort (with an error).
class WebSocketLink {
public:
    using Done = std::function<void(boost::system::error_code ec, std::string detail)>;
    using ReadDone =
        std::function<void(boost::system::error_code ec, std::string frame, bool isText)>;

    struct Settings {
        // Largest message accepted from the server; a larger one fails the read.
        std::size_t maxMessageBytes = 1 << 20;
        // PEM file of the certificate authorities trusted for wss; empty for the system's.
        std::string tlsCaFile;
        // Sent as the upgrade request's User-Agent.
        std::string userAgent = "GridRacer";
    };

    virtual ~WebSocketLink() = default;

    // A link for the address's scheme. Nothing happens until AsyncConnect.
    static std::shared_ptr<WebSocketLink> Create(boost::asio::io_context& io,
                                                 const ServerAddress& address,
                                                 const Settings& settings);

    // Resolves, connects TCP, for wss runs TLS (certificate and host name checked) and sends
    // the upgrade request. detail says what failed in words a log can show.
    virtual void AsyncConnect(Done done) = 0;

    // Reads one whole message.
    virtual void AsyncRead(ReadDone done) = 0;

    // Sends one text message. The link keeps its own copy of the text.
    virtual void AsyncWrite(std::string text, Done done) = 0;

    // Sends a normal close and waits for the server's answer.
    virtual void AsyncClose(Done done) = 0;

    // Drops the connection at once; outstanding operations complete with errors.
    virtual void Abort() = 0;

    // True when a read failed because the server closed the connection (a WebSocket close,
    // end of stream, reset) rather than because of a protocol or local failure.
    static bool IsClosedByPeer(const boost::system::error_code& ec);
};

}  // namespace net
