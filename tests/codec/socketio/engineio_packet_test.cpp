#include "codec/socketio/engineio_packet.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using codec::engineio::PacketType;

TEST(EngineIoPacketTest, ParsesEveryPacketType) {
    struct Case {
        std::string frame;
        PacketType type;
        std::string data;
    };
    const Case cases[] = {
        {R"(0{"sid":"a"})", PacketType::Open, R"({"sid":"a"})"},
        {"1", PacketType::Close, ""},
        {"2", PacketType::Ping, ""},
        {"2probe", PacketType::Ping, "probe"},
        {"3", PacketType::Pong, ""},
        {"4", PacketType::Message, ""},
        {R"(42["ev",{"a":1}])", PacketType::Message, R"(2["ev",{"a":1}])"},
        {"5", PacketType::Upgrade, ""},
        {"6", PacketType::Noop, ""},
    };
    for (const auto& c : cases) {
        const auto packet = codec::engineio::ParsePacket(c.frame);
        ASSERT_TRUE(packet.ok()) << c.frame << ": " << packet.error();
        EXPECT_EQ(packet.value().type, c.type) << c.frame;
        EXPECT_EQ(packet.value().data, c.data) << c.frame;
    }
}

TEST(EngineIoPacketTest, RejectsMalformedFramesWithAReason) {
    const std::string frames[] = {"", "7", "a", "-1", std::string("\0", 1), "1x", "5probe", "6 "};
    for (const auto& frame : frames) {
        const auto packet = codec::engineio::ParsePacket(frame);
        EXPECT_FALSE(packet.ok()) << "accepted '" << frame << "'";
        EXPECT_FALSE(packet.error().empty());
    }
}

TEST(EngineIoPacketTest, ReadsTheServersHandshake) {
    // As socket.io 4 sends it.
    const auto handshake = codec::engineio::ParseHandshake(
        R"({"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":["websocket"],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
    ASSERT_TRUE(handshake.ok()) << handshake.error();
    EXPECT_EQ(handshake.value().sid, "lv_VI97HAXpY6yYWAAAC");
    ASSERT_EQ(handshake.value().upgrades.size(), 1u);
    EXPECT_EQ(handshake.value().upgrades[0], "websocket");
    EXPECT_EQ(handshake.value().pingIntervalMs, 25000);
    EXPECT_EQ(handshake.value().pingTimeoutMs, 20000);
    EXPECT_EQ(handshake.value().maxPayload, 1000000);

    const auto minimal = codec::engineio::ParseHandshake(R"({"sid":"x","pingInterval":0,"pingTimeout":5})");
    ASSERT_TRUE(minimal.ok()) << minimal.error();
    EXPECT_TRUE(minimal.value().upgrades.empty());
    EXPECT_EQ(minimal.value().maxPayload, 0);
}

TEST(EngineIoPacketTest, RejectsBrokenHandshakes) {
    const std::string texts[] = {
        "",
        "not json",
        "[]",
        R"({"pingInterval":1,"pingTimeout":1})",                          // no sid
        R"({"sid":"","pingInterval":1,"pingTimeout":1})",                 // empty sid
        R"({"sid":7,"pingInterval":1,"pingTimeout":1})",                  // sid not a string
        R"({"sid":"a","pingTimeout":1})",                                 // no interval
        R"({"sid":"a","pingInterval":"25000","pingTimeout":1})",          // interval as text
        R"({"sid":"a","pingInterval":-1,"pingTimeout":1})",               // negative
        R"({"sid":"a","pingInterval":1.5,"pingTimeout":1})",              // not an integer
        R"({"sid":"a","pingInterval":1,"pingTimeout":86400001})",         // beyond a day
        R"({"sid":"a","pingInterval":1,"pingTimeout":18446744073709551615})",
        R"({"sid":"a","pingInterval":1,"pingTimeout":1,"upgrades":"websocket"})",
        R"({"sid":"a","pingInterval":1,"pingTimeout":1,"upgrades":[1]})",
        R"({"sid":"a","pingInterval":1,"pingTimeout":1,"maxPayload":-5})",
        R"({"sid":"a","pingInterval":1,"pingTimeout":1} trailing)",
    };
    for (const auto& text : texts) {
        const auto handshake = codec::engineio::ParseHandshake(text);
        EXPECT_FALSE(handshake.ok()) << "accepted " << text;
        EXPECT_FALSE(handshake.error().empty());
    }
}

TEST(EngineIoPacketTest, EncodesPacketsAndAnswersPings) {
    EXPECT_EQ(codec::engineio::EncodePacket(PacketType::Message, R"(2["a"])"), R"(42["a"])");
    EXPECT_EQ(codec::engineio::EncodePacket(PacketType::Close), "1");
    EXPECT_EQ(codec::engineio::EncodePong(""), "3");
    EXPECT_EQ(codec::engineio::EncodePong("probe"), "3probe");
}

}  // namespace
