// The client against the real socket.io 4 server: connecting, events in, emits out, order,
// threads and the clean close.

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/socketio/socketio_client.h"
#include "tests/net/socketio/client_test_support.h"
#include "tests/net/socketio/node_process.h"

namespace {

using namespace sio_test;
using nlohmann::json;
using nlohmann::ordered_json;

class ClientEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<NodeProcess>(ScriptPath("echo_server.js"),
                                                std::vector<std::string>{"--greet", "5"});
        port_ = server_->WaitForPort();
        ASSERT_GT(port_, 0) << "echo server did not start";
    }

    std::unique_ptr<NodeProcess> server_;
    int port_ = 0;
    Recorder recorder_;
};

TEST_F(ClientEventsTest, ConnectsAndServerEventsArriveInOrder) {
    net::SocketIoClient client(recorder_.MakeOptions(LocalUrl(port_)));
    recorder_.Attach(client, {"register", "seq", "bare"});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder_.HasPrefix("bare"); })) << recorder_.Dump();

    EXPECT_TRUE(client.Connected());
    const std::string id = client.Id();
    ASSERT_FALSE(id.empty());
    const std::vector<std::string> expected = {
        "connect",
        "register [{\"id\":\"" + id + "\"}]",
        "seq [{\"n\":0}]",
        "seq [{\"n\":1}]",
        "seq [{\"n\":2}]",
        "seq [{\"n\":3}]",
        "seq [{\"n\":4}]",
        "bare []",
    };
    EXPECT_EQ(recorder_.items, expected) << recorder_.Dump();

    // The upgrade request carried the Engine.IO query.
    const json connection = server_->WaitFor(HasMember("connection"), 5s);
    ASSERT_FALSE(connection.is_null());
    EXPECT_EQ(connection["connection"], id);
    EXPECT_EQ(connection["query"]["EIO"], "4");
    EXPECT_EQ(connection["query"]["transport"], "websocket");
}

TEST_F(ClientEventsTest, EmitsReachTheServerInOrderWithAndWithoutPayload) {
    net::SocketIoClient client(recorder_.MakeOptions(LocalUrl(port_)));
    recorder_.Attach(client, {"echo"});

    // Emitted before the connection exists: these wait and leave first.
    client.Emit("createGame");
    ordered_json room;
    room["roomcode"] = "";
    room["sizexz"] = 8;
    room["sizey"] = 2;
    room["carcolor"] = "FF8000";
    client.Emit("createGame", room);
    client.Connect();

    const int kEmits = 60;
    for (int i = 0; i < kEmits; ++i) {
        if (i % 3 == 0) {
            client.Emit("isReady");
        } else {
            ordered_json position;
            position["x"] = 0.1f * static_cast<float>(i);
            position["y"] = 0.08f;
            position["z"] = -1.0f / 3.0f;
            ordered_json player;
            player["id"] = "";
            player["position"] = position;
            player["rotationy"] = static_cast<float>(i);
            client.Emit("updatePosition", player);
        }
    }
    const std::size_t total = kEmits + 2;
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder_.items.size() >= total + 1; })) << recorder_.Dump();

    // What the server received, in order.
    std::vector<json> received;
    std::size_t cursor = 0;
    for (std::size_t k = 0; k < total; ++k) {
        const json line = server_->WaitFor(HasMember("event"), 5s, &cursor);
        ASSERT_FALSE(line.is_null()) << "server got only " << k << " events";
        received.push_back(line);
    }
    EXPECT_EQ(received[0], json::parse(R"({"event":"createGame","args":[]})"));
    EXPECT_EQ(received[1],
              json::parse(R"({"event":"createGame","args":[{"roomcode":"","sizexz":8,"sizey":2,"carcolor":"FF8000"}]})"));
    for (int i = 0; i < kEmits; ++i) {
        const json& line = received[static_cast<std::size_t>(i) + 2];
        if (i % 3 == 0) {
            EXPECT_EQ(line, json::parse(R"({"event":"isReady","args":[]})")) << i;
            continue;
        }
        ASSERT_EQ(line["event"], "updatePosition") << i;
        const json& position = line["args"][0]["position"];
        // The server read the float's shortest text (0.3, not 0.30000001192092896).
        char shortest[32];
        const float x = 0.1f * static_cast<float>(i);
        *std::to_chars(shortest, shortest + sizeof shortest - 1, x).ptr = '\0';
        EXPECT_EQ(position["x"].get<double>(), std::strtod(shortest, nullptr)) << i;
        EXPECT_EQ(static_cast<float>(position["x"].get<double>()), x) << i;
        EXPECT_EQ(position["y"].get<double>(), 0.08) << i;
        EXPECT_EQ(position["z"].get<double>(), -0.33333334) << i;
        EXPECT_EQ(line["args"][0]["rotationy"].get<double>(), i) << i;
    }

    // The server echoes each event back; the echoes arrive in the same order.
    ASSERT_EQ(recorder_.items[0], "connect");
    for (std::size_t k = 0; k < total; ++k) {
        const json echo = json::parse(recorder_.items[k + 1].substr(std::string("echo ").size()));
        EXPECT_EQ(echo[0]["event"], received[k]["event"]) << k;
        EXPECT_EQ(echo[0]["args"], received[k]["args"]) << k;
    }
}

TEST_F(ClientEventsTest, HandlersRunOnlyInsidePollOnThePollingThread) {
    net::SocketIoClient client(recorder_.MakeOptions(LocalUrl(port_)));
    std::atomic<int> calls = 0;
    std::thread::id handlerThread;
    client.On("seq", [&](const ordered_json&) {
        ++calls;
        handlerThread = std::this_thread::get_id();
    });
    client.Connect();
    // Wait for the connection without polling: the events queue up, but nothing runs.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!client.Connected() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(client.Connected());
    ASSERT_FALSE(server_->WaitFor(HasMember("connection"), 5s).is_null());
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(calls, 0);

    ASSERT_TRUE(PumpUntil(client, [&] { return calls == 5; }));
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(ClientEventsTest, AHandlerThatThrowsEndsOnlyItself) {
    net::SocketIoClient client(recorder_.MakeOptions(LocalUrl(port_)));
    client.On("seq", [](const ordered_json& args) {
        if (args[0]["n"] == 1) throw std::runtime_error("bad payload");
    });
    recorder_.Attach(client, {"seq", "bare"});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder_.HasPrefix("bare"); })) << recorder_.Dump();
    EXPECT_EQ(recorder_.Count("seq [{\"n\":1}]"), 1u);
    EXPECT_EQ(recorder_.Count("seq [{\"n\":4}]"), 1u);
    EXPECT_TRUE(recorder_.LogHas("handler for \"seq\" failed: bad payload")) << recorder_.Dump();
}

TEST_F(ClientEventsTest, CloseSendsWhatWasEmittedThenLeavesForGood) {
    auto client = std::make_unique<net::SocketIoClient>(recorder_.MakeOptions(LocalUrl(port_)));
    recorder_.Attach(*client, {"register"});
    client->Connect();
    ASSERT_TRUE(PumpUntil(*client, [&] { return recorder_.HasPrefix("register"); }));

    client->Emit("sendMessage", ordered_json{{"from", ""}, {"text", "bye"}});
    client->Emit("leaving");
    client->Close();
    client->Emit("after close");  // dropped: the client is closing
    ASSERT_TRUE(PumpUntil(*client, [&] { return recorder_.Has("disconnect:io client disconnect"); }))
        << recorder_.Dump();
    EXPECT_FALSE(client->Connected());

    std::size_t cursor = 0;
    const json first = server_->WaitFor(HasMember("event"), 5s, &cursor);
    const json second = server_->WaitFor(HasMember("event"), 5s, &cursor);
    ASSERT_FALSE(second.is_null());
    EXPECT_EQ(first["event"], "sendMessage");
    EXPECT_EQ(second["event"], "leaving");
    // The server saw a Socket.IO disconnect, not a dropped transport.
    const json gone = server_->WaitFor(HasMember("disconnect"), 5s);
    ASSERT_FALSE(gone.is_null());
    EXPECT_EQ(gone["disconnect"], "client namespace disconnect");

    // No reconnection follows.
    PumpFor(*client, 400ms);
    std::size_t connections = 0;
    for (const auto& line : server_->Lines()) connections += line.contains("connection") ? 1 : 0;
    EXPECT_EQ(connections, 1u);
    EXPECT_TRUE(server_->WaitFor(IsEvent("after close"), 200ms).is_null());

    // Connect() starts again after a close.
    client->Connect();
    ASSERT_TRUE(PumpUntil(*client, [&] { return recorder_.Count("connect") == 2; })) << recorder_.Dump();
    client.reset();  // the destructor closes too
}

TEST_F(ClientEventsTest, AHandlerMayDestroyTheClient) {
    auto client = std::make_unique<net::SocketIoClient>(recorder_.MakeOptions(LocalUrl(port_)));
    int seqAfter = 0;
    client->On("register", [&](const ordered_json&) { client.reset(); });
    client->On("seq", [&](const ordered_json&) { ++seqAfter; });
    client->Connect();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (client && std::chrono::steady_clock::now() < deadline) {
        client->Poll();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(seqAfter, 0);
}

}  // namespace
