// A server sending frames no socket.io server would: each bad packet is rejected with a
// reason and the connection carries on; what breaks the WebSocket itself ends the connection,
// and the client reconnects. Nothing crashes.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "net/socketio/socketio_client.h"
#include "tests/net/socketio/client_test_support.h"
#include "tests/net/socketio/node_process.h"

namespace {

using namespace sio_test;
using nlohmann::json;

std::string SendText(const std::string& frame) { return json{{"send", frame}}.dump(); }

class ClientMalformedTest : public ::testing::Test {
protected:
    void Start(std::vector<std::string> args, std::size_t maxMessageBytes = 1 << 20) {
        raw_ = std::make_unique<NodeProcess>(ScriptPath("raw_server.js"), args);
        const int port = raw_->WaitForPort();
        ASSERT_GT(port, 0);
        auto options = recorder_.MakeOptions(LocalUrl(port));
        options.maxMessageBytes = maxMessageBytes;
        client_ = std::make_unique<net::SocketIoClient>(options);
        recorder_.Attach(*client_, {"after", "early", "late", "ev", "x", "a"});
        client_->Connect();
    }

    Recorder recorder_;
    std::unique_ptr<NodeProcess> raw_;
    std::unique_ptr<net::SocketIoClient> client_;
};

TEST_F(ClientMalformedTest, BadPacketsAreRejectedAndTheConnectionCarriesOn) {
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_TRUE(PumpUntil(*client_, [&] { return recorder_.Has("connect"); })) << recorder_.Dump();

    struct Case {
        std::string command;  // for raw_server.js
        std::string reason;   // part of the log line
    };
    const Case cases[] = {
        {SendText(""), "empty Engine.IO packet"},
        {SendText("x"), "unknown Engine.IO packet type"},
        {SendText("1junk"), "unexpected data"},
        {SendText(R"(0{"sid":"again","pingInterval":1,"pingTimeout":1})"), "unexpected open packet"},
        {SendText("4"), "empty Socket.IO packet"},
        {SendText("49"), "unknown Socket.IO packet type"},
        {SendText("42"), "event payload"},
        {SendText("42["), "invalid JSON"},
        {SendText("42[\"a\"]]"), "invalid JSON"},
        {SendText("42[1]"), "event name is not a string"},
        {SendText(R"(42["disconnect"])"), "reserved"},
        {SendText("42[\"a\"," + std::string(5000, '[') + std::string(5000, ']') + "]"), "nested too deeply"},
        {SendText(R"(451-["a",{"_placeholder":true,"num":0}])"), "binary packets are not supported"},
        {SendText(R"(42/other,["x"])"), "namespace /other"},
        {SendText(R"(40{"sid":"twice"})"), "unexpected connect packet"},
        {SendText(R"(44{"message":"late refusal"})"), "unexpected connect error"},
        {SendText("43[]"), "ack without an id"},
        {json{{"sendBinary", "AQID"}}.dump(), "binary frame"},
    };
    for (const auto& c : cases) raw_->Send(c.command);
    raw_->Send(SendText(R"(42["after",{"n":1}])"));
    ASSERT_TRUE(PumpUntil(*client_, [&] { return recorder_.HasPrefix("after"); })) << recorder_.Dump();

    // Only the good event came through, and the connection is still the first one.
    EXPECT_EQ(recorder_.items, (std::vector<std::string>{"connect", "after [{\"n\":1}]"})) << recorder_.Dump();
    EXPECT_TRUE(client_->Connected());

    std::vector<std::string> rejections;
    for (const auto& line : recorder_.logs) {
        if (line.find("rejected a packet") != std::string::npos) rejections.push_back(line);
    }
    ASSERT_EQ(rejections.size(), std::size(cases)) << recorder_.Dump();
    for (std::size_t k = 0; k < rejections.size(); ++k) {
        EXPECT_NE(rejections[k].find(cases[k].reason), std::string::npos)
            << "case " << k << ": " << rejections[k] << " (expected " << cases[k].reason << ")";
    }
}

TEST_F(ClientMalformedTest, EventsBeforeTheConnectAnswerAreRejected) {
    ASSERT_NO_FATAL_FAILURE(Start({"--manual"}));
    ASSERT_FALSE(raw_->WaitFor([](const json& l) { return l.value("recv", "") == "40"; }, 10s).is_null());
    raw_->Send(SendText(R"(42["early"])"));
    raw_->Send(SendText(R"(40{"sid":"s1"})"));
    raw_->Send(SendText(R"(42["late"])"));
    ASSERT_TRUE(PumpUntil(*client_, [&] { return recorder_.HasPrefix("late"); })) << recorder_.Dump();
    EXPECT_EQ(recorder_.items, (std::vector<std::string>{"connect", "late []"})) << recorder_.Dump();
    EXPECT_TRUE(recorder_.LogHas("event before the connect answer")) << recorder_.Dump();
    EXPECT_EQ(client_->Id(), "s1");
}

TEST_F(ClientMalformedTest, ARefusedConnectIsReportedAndRetried) {
    ASSERT_NO_FATAL_FAILURE(Start({"--manual"}));
    std::size_t cursor = 0;
    ASSERT_FALSE(raw_->WaitFor([](const json& l) { return l.value("recv", "") == "40"; }, 10s, &cursor).is_null());
    raw_->Send(SendText(R"(44{"message":"room server full"})"));
    ASSERT_TRUE(PumpUntil(*client_, [&] { return recorder_.HasPrefix("error:"); })) << recorder_.Dump();
    EXPECT_TRUE(recorder_.HasPrefix("error:refused by the server: room server full")) << recorder_.Dump();
    EXPECT_FALSE(recorder_.Has("connect"));
    // A new attempt follows.
    ASSERT_FALSE(raw_->WaitFor(HasMember("connection"), 10s, &cursor).is_null());
}

TEST_F(ClientMalformedTest, ABrokenHandshakeEndsTheAttempt) {
    const std::string opens[] = {"0not json", R"(0{"sid":"","pingInterval":100,"pingTimeout":100})",
                                 R"(0{"sid":"a","pingInterval":-1,"pingTimeout":100})"};
    for (const auto& open : opens) {
        recorder_ = Recorder();
        ASSERT_NO_FATAL_FAILURE(Start({"--open", open}));
        ASSERT_TRUE(PumpUntil(*client_, [&] { return recorder_.HasPrefix("error:handshake"); })) << recorder_.Dump();
        EXPECT_FALSE(recorder_.Has("connect")) << open;
        std::size_t cursor = 0;
        ASSERT_FALSE(raw_->WaitFor(HasMember("connection"), 10s, &cursor).is_null());
        ASSERT_FALSE(raw_->WaitFor(HasMember("connection"), 10s, &cursor).is_null()) << "no retry after " << open;
        client_.reset();
    }
}

// Faults in the WebSocket layer itself cannot be skipped over: the connection ends and a
// new one is made.
TEST_F(ClientMalformedTest, BrokenWebSocketFramesEndTheConnectionAndItComesBack) {
    const std::string commands[] = {
        SendText("42[\"after\",\"" + std::string(5000, 'x') + "\"]"),  // larger than the limit
        json{{"sendTextBytes", "NDJbImEiLCLA"}}.dump(),               // 42["a"," + invalid UTF-8
    };
    for (const auto& command : commands) {
        recorder_ = Recorder();
        ASSERT_NO_FATAL_FAILURE(Start({}, 4096));
        ASSERT_TRUE(PumpUntil(*client_, [&] { return recorder_.Has("connect"); })) << recorder_.Dump();
        raw_->Send(command);
        ASSERT_TRUE(PumpUntil(*client_, [&] { return recorder_.HasPrefix("disconnect:"); })) << recorder_.Dump();
        EXPECT_TRUE(recorder_.Has("disconnect:transport error")) << recorder_.Dump();
        ASSERT_TRUE(PumpUntil(*client_, [&] { return recorder_.Count("connect") == 2; })) << recorder_.Dump();
        raw_->Send(SendText(R"(42["after"])"));
        ASSERT_TRUE(PumpUntil(*client_, [&] { return recorder_.Has("after []"); })) << recorder_.Dump();
        client_.reset();
    }
}

}  // namespace
