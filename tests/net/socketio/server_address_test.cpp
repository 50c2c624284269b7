#include "net/socketio/server_address.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ServerAddressTest, ReadsAddresses) {
    struct Case {
        std::string url;
        bool secure;
        std::string host;
        int port;
        std::string hostHeader;
        std::string target;
    };
    const Case cases[] = {
        {"ws://127.0.0.1:3000", false, "127.0.0.1", 3000, "127.0.0.1:3000",
         "/socket.io/?EIO=4&transport=websocket"},
        {"ws://127.0.0.1:3000/", false, "127.0.0.1", 3000, "127.0.0.1:3000",
         "/socket.io/?EIO=4&transport=websocket"},
        {"ws://game.example.org/socket.io/", false, "game.example.org", 80, "game.example.org",
         "/socket.io/?EIO=4&transport=websocket"},
        {"wss://game.example.org", true, "game.example.org", 443, "game.example.org",
         "/socket.io/?EIO=4&transport=websocket"},
        {"WSS://game.example.org:8443/rooms/?region=eu#top", true, "game.example.org", 8443,
         "game.example.org:8443", "/rooms/?region=eu&EIO=4&transport=websocket"},
        {"http://localhost:80", false, "localhost", 80, "localhost", "/socket.io/?EIO=4&transport=websocket"},
        {"https://localhost:443", true, "localhost", 443, "localhost", "/socket.io/?EIO=4&transport=websocket"},
        {"ws://[::1]:3000", false, "::1", 3000, "[::1]:3000", "/socket.io/?EIO=4&transport=websocket"},
        {"ws://[::1]", false, "::1", 80, "[::1]", "/socket.io/?EIO=4&transport=websocket"},
    };
    for (const auto& c : cases) {
        const auto address = net::ParseServerAddress(c.url);
        ASSERT_TRUE(address.ok()) << c.url << ": " << address.error();
        EXPECT_EQ(address.value().secure, c.secure) << c.url;
        EXPECT_EQ(address.value().host, c.host) << c.url;
        EXPECT_EQ(address.value().port, c.port) << c.url;
        EXPECT_EQ(address.value().hostHeader, c.hostHeader) << c.url;
        EXPECT_EQ(address.value().target, c.target) << c.url;
    }
}

TEST(ServerAddressTest, TheEngineQueryIsASetting) {
    const auto address = net::ParseServerAddress("ws://h:1/socket.io/", "EIO=4&transport=websocket&v=2");
    ASSERT_TRUE(address.ok());
    EXPECT_EQ(address.value().target, "/socket.io/?EIO=4&transport=websocket&v=2");
    const auto bare = net::ParseServerAddress("ws://h:1/socket.io/", "");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(bare.value().target, "/socket.io/");
}

TEST(ServerAddressTest, RefusesUnusableAddresses) {
    const std::string urls[] = {
        "",
        "127.0.0.1:3000",            // no scheme
        "ftp://host",                // unknown scheme
        "ws://",                     // no host
        "ws://:3000",                // no host
        "ws://host:",                // empty port
        "ws://host:0",               // port 0
        "ws://host:65536",
        "ws://host:80x",
        "ws://host:123456",
        "ws://user:pw@host",         // credentials do not belong in an address
        "ws://[::1",                 // unterminated literal
        "ws://[::1]x",
        "ws://[zz]:1",
        "ws://ho st:1",
        "ws://host:1/a b",
        "ws://host:1/\r\nX: y",      // header injection
    };
    for (const auto& url : urls) {
        const auto address = net::ParseServerAddress(url);
        EXPECT_FALSE(address.ok()) << "accepted " << url;
        EXPECT_FALSE(address.error().empty());
    }
}

}  // namespace
