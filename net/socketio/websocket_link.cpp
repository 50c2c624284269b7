#include "net/socketio/websocket_link.h"

#include <type_traits>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

template <bool Secure>
class BeastLink final : public WebSocketLink, public std::enable_shared_from_this<BeastLink<Secure>> {
public:
    using Stream = std::conditional_t<Secure, TlsStream, PlainStream>;

    BeastLink(asio::io_context& io, ServerAddress address, Settings settings)
        : io_(io),
          address_(std::move(address)),
          settings_(std::move(settings)),
          resolver_(io),
          tls_(Secure ? MakeTlsContext(settings_, &tlsError_) : nullptr),
          ws_(MakeStream(io, tls_.get())) {}

    void AsyncConnect(Done done) override {
        auto self = this->shared_from_this();
        if (tlsError_) {
            asio::post(io_, [done, ec = tlsError_] { done(ec, "TLS setup: " + ec.message()); });
            return;
        }
        resolver_.async_resolve(
            address_.host, std::to_string(address_.port),
            [self, done](beast::error_code ec, tcp::resolver::results_type results) {
                if (ec) return done(ec, "resolve " + self->address_.host + ": " + ec.message());
                beast::get_lowest_layer(self->ws_).async_connect(
                    results, [self, done](beast::error_code ec, const tcp::endpoint&) {
                        if (ec) return done(ec, "connect: " + ec.message());
                        // Events are small and latency matters more than packing.
                        beast::error_code ignored;
                        beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
                        if constexpr (Secure) {
                            self->TlsHandshake(std::move(done));
                        } else {
                            self->UpgradeHandshake(std::move(done));
                        }
                    });
            });
    }

    void AsyncRead(ReadDone done) override {
        auto self = this->shared_from_this();
        ws_.async_read(buffer_, [self, done](beast::error_code ec, std::size_t) {
            std::string frame;
            if (!ec) frame = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            done(ec, std::move(frame), self->ws_.got_text());
        });
    }

    void AsyncWrite(std::string text, Done done) override {
        auto self = this->shared_from_this();
        auto owned = std::make_shared<std::string>(std::move(text));
        ws_.text(true);
        ws_.async_write(asio::buffer(*owned), [self, owned, done](beast::error_code ec, std::size_t) {
            done(ec, ec ? "write: " + ec.message() : std::string());
        });
    }

    void AsyncClose(Done done) override {
        auto self = this->shared_from_this();
        ws_.async_close(websocket::close_code::normal, [self, done](beast::error_code ec) {
            done(ec, ec ? "close: " + ec.message() : std::string());
        });
    }

    void Abort() override {
        resolver_.cancel();
        beast::get_lowest_layer(ws_).close();
    }

private:
    // The context must be complete before the stream exists: an SSL object takes its
    // verification mode from the context when it is created.
    static std::unique_ptr<ssl::context> MakeTlsContext(const Settings& settings, beast::error_code* error) {
        auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
        context->set_verify_mode(ssl::verify_peer, *error);
        if (*error) return context;
        if (settings.tlsCaFile.empty()) {
            context->set_default_verify_paths(*error);
        } else {
            context->load_verify_file(settings.tlsCaFile, *error);
        }
        return context;
    }

    static Stream MakeStream(asio::io_context& io, ssl::context* tls) {
        if constexpr (Secure) {
            return Stream(io, *tls);
        } else {
            (void)tls;
            return Stream(io);
        }
    }

    void TlsHandshake(Done done) {
        auto self = this->shared_from_this();
        SSL* native = ws_.next_layer().native_handle();
        SSL_set_verify(native, SSL_VERIFY_PEER, nullptr);
        // The certificate must name the host we asked for: an IP address is matched against
        // the certificate's IP entries, a name against its DNS names (and sent as SNI).
        beast::error_code notIp;
        asio::ip::make_address(address_.host, notIp);
        bool configured = false;
        if (!notIp) {
            configured = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(native), address_.host.c_str()) == 1;
        } else {
            configured = SSL_set_tlsext_host_name(native, address_.host.c_str()) == 1 &&
                         SSL_set1_host(native, address_.host.c_str()) == 1;
        }
        if (!configured) {
            const beast::error_code ec = asio::error::invalid_argument;
            asio::post(io_, [done, ec] { done(ec, "TLS setup: cannot check the host name"); });
            return;
        }
        ws_.next_layer().async_handshake(ssl::stream_base::client, [self, done](beast::error_code ec) {
            if (ec) {
                std::string detail = "TLS handshake: " + ec.message();
                const long verify = SSL_get_verify_result(self->ws_.next_layer().native_handle());
                if (verify != X509_V_OK) detail += std::string(" (") + X509_verify_cert_error_string(verify) + ")";
                return done(ec, detail);
            }
            self->UpgradeHandshake(done);
        });
    }

    void UpgradeHandshake(Done done) {
        auto self = this->shared_from_this();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws_.set_option(websocket::stream_base::decorator(
            [agent = settings_.userAgent](websocket::request_type& request) {
                request.set(beast::http::field::user_agent, agent);
            }));
        ws_.read_message_max(settings_.maxMessageBytes);
        ws_.async_handshake(response_, address_.hostHeader, address_.target,
                            [self, done](beast::error_code ec) {
                                if (ec == websocket::error::upgrade_declined) {
                                    return done(ec, "upgrade declined with HTTP " +
                                                        std::to_string(self->response_.result_int()));
                                }
                                if (ec) return done(ec, "WebSocket handshake: " + ec.message());
                                done(ec, {});
                            });
    }

    asio::io_context& io_;
    ServerAddress address_;
    Settings settings_;
    tcp::resolver resolver_;
    beast::error_code tlsError_;
    std::unique_ptr<ssl::context> tls_;
    Stream ws_;
    beast::flat_buffer buffer_;
    websocket::response_type response_;
};

}  // namespace

bool WebSocketLink::IsClosedByPeer(const boost::system::error_code& ec) {
    return ec == websocket::error::closed || ec == asio::error::eof ||
           ec == asio::error::connection_reset || ec == asio::ssl::error::stream_truncated;
}

std::shared_ptr<WebSocketLink> WebSocketLink::Create(asio::io_context& io, const ServerAddress& address,
                                                     const Settings& settings) {
    if (address.secure) return std::make_shared<BeastLink<true>>(io, address, settings);
    return std::make_shared<BeastLink<false>>(io, address, settings);
}

}  // namespace net
