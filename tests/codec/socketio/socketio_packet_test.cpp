#include "codec/socketio/socketio_packet.h"

#include <string>

#include <gtest/gtest.h>

namespace {

namespace sio = codec::socketio;
using nlohmann::ordered_json;
using sio::PacketType;

TEST(SocketIoPacketTest, ParsesValidPackets) {
    struct Case {
        std::string text;
        PacketType type;
        std::string nsp;
        std::optional<std::uint64_t> ackId;
        std::string data;  // compact JSON of the payload, "null" for none
    };
    const Case cases[] = {
        {"0", PacketType::Connect, "/", std::nullopt, "null"},
        {R"(0{"sid":"oSO0OpakMV_3jnilAAAA"})", PacketType::Connect, "/", std::nullopt,
         R"({"sid":"oSO0OpakMV_3jnilAAAA"})"},
        {"1", PacketType::Disconnect, "/", std::nullopt, "null"},
        {"1/admin,", PacketType::Disconnect, "/admin", std::nullopt, "null"},
        {R"(2["register",{"id":"abc"}])", PacketType::Event, "/", std::nullopt, R"(["register",{"id":"abc"}])"},
        {R"(2["startRace"])", PacketType::Event, "/", std::nullopt, R"(["startRace"])"},
        {R"(212["ev"])", PacketType::Event, "/", 12, R"(["ev"])"},
        {R"(2/admin,["ev",1,"two"])", PacketType::Event, "/admin", std::nullopt, R"(["ev",1,"two"])"},
        {R"(2/admin,7["ev"])", PacketType::Event, "/admin", 7, R"(["ev"])"},
        {R"(2["a",{"b":1,"a":2}])", PacketType::Event, "/", std::nullopt, R"(["a",{"b":1,"a":2}])"},
        {"313[]", PacketType::Ack, "/", 13, "[]"},
        {R"(3/admin,1["ok"])", PacketType::Ack, "/admin", 1, R"(["ok"])"},
        {R"(4{"message":"Not authorized"})", PacketType::ConnectError, "/", std::nullopt,
         R"({"message":"Not authorized"})"},
        {R"(4"Invalid namespace")", PacketType::ConnectError, "/", std::nullopt, R"("Invalid namespace")"},
    };
    for (const auto& c : cases) {
        const auto packet = sio::ParsePacket(c.text);
        ASSERT_TRUE(packet.ok()) << c.text << ": " << packet.error();
        EXPECT_EQ(packet.value().type, c.type) << c.text;
        EXPECT_EQ(packet.value().nsp, c.nsp) << c.text;
        EXPECT_EQ(packet.value().ackId, c.ackId) << c.text;
        EXPECT_EQ(packet.value().data.dump(), c.data) << c.text;
    }
}

TEST(SocketIoPacketTest, SplitsEventsIntoNameAndArguments) {
    const auto packet = sio::ParsePacket(R"(2["spawnObject",{"name":"Gate","id":7},"x"])");
    ASSERT_TRUE(packet.ok()) << packet.error();
    const sio::Event event = sio::ToEvent(packet.value());
    EXPECT_EQ(event.name, "spawnObject");
    ASSERT_EQ(event.args.size(), 2u);
    EXPECT_EQ(event.args[0].dump(), R"({"name":"Gate","id":7})");
    EXPECT_EQ(event.args[1], "x");

    const sio::Event bare = sio::ToEvent(sio::ParsePacket(R"(2["startRace"])").value());
    EXPECT_EQ(bare.name, "startRace");
    EXPECT_TRUE(bare.args.is_array());
    EXPECT_TRUE(bare.args.empty());
}

TEST(SocketIoPacketTest, ReadsConnectErrorMessages) {
    EXPECT_EQ(sio::ConnectErrorMessage(sio::ParsePacket(R"(4{"message":"full","data":{}})").value()), "full");
    EXPECT_EQ(sio::ConnectErrorMessage(sio::ParsePacket(R"(4"plain")").value()), "plain");
    EXPECT_EQ(sio::ConnectErrorMessage(sio::ParsePacket(R"(4{"message":3})").value()), "");
}

TEST(SocketIoPacketTest, RejectsMalformedPacketsWithAReason) {
    const std::string deep = "2[\"a\"," + std::string(100, '[') + std::string(100, ']') + "]";
    std::string manyArgs = "2[\"a\"";
    for (int i = 0; i < 100; ++i) manyArgs += ",0";
    manyArgs += "]";
    const std::string longNamespace = "2/" + std::string(300, 'n') + ",[\"a\"]";

    struct Case {
        std::string text;
        std::string reason;  // part of the expected reason
    };
    const Case cases[] = {
        {"", "empty"},
        {"7", "unknown"},
        {"x", "unknown"},
        {R"(51-["a",{"_placeholder":true,"num":0}])", "binary"},
        {R"(61-[])", "binary"},
        {"2", "event payload"},
        {"2[", "invalid JSON"},
        {"2{}", "event payload"},
        {"2[]", "event payload"},
        {"2[1]", "not a string"},
        {R"(2[null,"a"])", "not a string"},
        {R"(2["disconnect"])", "reserved"},
        {R"(2["connect",{}])", "reserved"},
        {R"(2["a"]x)", "invalid JSON"},
        {R"(2["a"],["b"])", "invalid JSON"},
        {R"(2["a",1e400])", "invalid JSON"},
        {"2[\"a\xFF\"]", "invalid JSON"},
        {"1{}", "disconnect packet with a payload"},
        {"0[]", "connect payload"},
        {"0\"text\"", "connect payload"},
        {"4", "connect error payload"},
        {"41", "cannot carry"},
        {"012", "cannot carry"},
        {"3[]", "ack without an id"},
        {"3{}", "ack without an id"},
        {"31{}", "ack payload"},
        {R"(21234567890123456["a"])", "ack id too long"},
        {deep, "nested too deeply"},
        {manyArgs, "too many arguments"},
        {longNamespace, "namespace too long"},
    };
    for (const auto& c : cases) {
        const auto packet = sio::ParsePacket(c.text);
        EXPECT_FALSE(packet.ok()) << "accepted " << c.text;
        EXPECT_NE(packet.error().find(c.reason), std::string::npos)
            << c.text << " rejected for '" << packet.error() << "', expected '" << c.reason << "'";
    }
}

TEST(SocketIoPacketTest, LimitsAreSettings) {
    sio::Limits tight;
    tight.json.maxBytes = 16;
    EXPECT_FALSE(sio::ParsePacket(R"(2["a","0123456789abcdef"])", tight).ok());
    EXPECT_TRUE(sio::ParsePacket(R"(2["a","0123456789abcdef"])").ok());
    tight = {};
    tight.json.maxDepth = 2;
    EXPECT_TRUE(sio::ParsePacket(R"(2["a",{"b":1}])", tight).ok());
    EXPECT_FALSE(sio::ParsePacket(R"(2["a",{"b":[1]}])", tight).ok());
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(sio::ParsePacket(R"(2["a","[[[[{{{{\"]]]"])", tight).ok());
}

TEST(SocketIoPacketTest, EncodesTheClientsPackets) {
    EXPECT_EQ(sio::EncodeConnect(), "0");
    EXPECT_EQ(sio::EncodeConnect(ordered_json{{"token", "t"}}), R"(0{"token":"t"})");
    EXPECT_EQ(sio::EncodeDisconnect(), "1");
    EXPECT_EQ(sio::EncodeEvent("isReady"), R"(2["isReady"])");
    EXPECT_EQ(sio::EncodeEvent("say \"hi\"\n"), R"(2["say \"hi\"\n"])");

    ordered_json position;
    position["x"] = 0.1f;
    position["y"] = 0.0f;
    position["z"] = 1.7f;
    ordered_json object;
    object["name"] = "Gate";
    object["position"] = position;
    object["userid"] = "u1";
    EXPECT_EQ(sio::EncodeEvent("spawnObject", object),
              R"(2["spawnObject",{"name":"Gate","position":{"x":0.1,"y":0,"z":1.7},"userid":"u1"}])");
}

TEST(SocketIoPacketTest, EncodedEventsParseBack) {
    ordered_json data;
    data["text"] = "ünïcödé and \"quotes\"";
    data["n"] = -3;
    const auto packet = sio::ParsePacket(sio::EncodeEvent("sendMessage", data));
    ASSERT_TRUE(packet.ok()) << packet.error();
    const sio::Event event = sio::ToEvent(packet.value());
    EXPECT_EQ(event.name, "sendMessage");
    ASSERT_EQ(event.args.size(), 1u);
    EXPECT_EQ(event.args[0], data);
}

}  // namespace
