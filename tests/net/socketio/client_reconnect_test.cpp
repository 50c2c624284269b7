// Losing the server and getting it back: the client reconnects by itself, and what was
// emitted meanwhile goes out once it is back.

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/socketio/socketio_client.h"
#include "tests/net/socketio/client_test_support.h"
#include "tests/net/socketio/node_process.h"

namespace {

using namespace sio_test;
using nlohmann::json;
using nlohmann::ordered_json;

std::unique_ptr<NodeProcess> StartServer(int port, int* chosen) {
    auto server = std::make_unique<NodeProcess>(
        ScriptPath("echo_server.js"), std::vector<std::string>{"--port", std::to_string(port), "--greet", "0"});
    *chosen = server->WaitForPort();
    return server;
}

// A loopback port nothing listens on (it was free a moment ago).
int UnusedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

struct LossCase {
    const char* name;
    // How the server goes away.
    std::function<void(NodeProcess&)> stop;
    // The reason the client reports.
    std::string reason;
};

class ClientReconnectTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(ClientReconnectTest, ReconnectsByItselfWhenTheServerComesBack) {
    int port = 0;
    auto server = StartServer(0, &port);
    ASSERT_GT(port, 0);

    Recorder recorder;
    net::SocketIoClient client(recorder.MakeOptions(LocalUrl(port)));
    recorder.Attach(client, {"register"});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("register"); })) << recorder.Dump();
    const std::string firstId = client.Id();

    GetParam().stop(*server);
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("disconnect:"); })) << recorder.Dump();
    EXPECT_TRUE(recorder.Has("disconnect:" + GetParam().reason)) << recorder.Dump();
    EXPECT_FALSE(client.Connected());

    // Emitted while the server is away: waits for the new connection.
    client.Emit("while-down", ordered_json{{"n", 1}});
    server.reset();
    int again = 0;
    server = StartServer(port, &again);
    ASSERT_EQ(again, port) << "could not restart on the same port";

    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count("connect") == 2 && recorder.items.back().rfind("register", 0) == 0; }))
        << recorder.Dump();
    EXPECT_TRUE(client.Connected());
    EXPECT_NE(client.Id(), firstId);
    client.Emit("after");

    std::size_t cursor = 0;
    const json first = server->WaitFor(HasMember("event"), 5s, &cursor);
    const json second = server->WaitFor(HasMember("event"), 5s, &cursor);
    ASSERT_FALSE(second.is_null());
    EXPECT_EQ(first, json::parse(R"({"event":"while-down","args":[{"n":1}]})"));
    EXPECT_EQ(second["event"], "after");
}

INSTANTIATE_TEST_SUITE_P(
    Losses, ClientReconnectTest,
    ::testing::Values(
        // The server disconnects every socket with a Socket.IO disconnect, then shuts down.
        LossCase{"ServerDisconnect", [](NodeProcess& s) { s.Send("kick-exit"); }, "io server disconnect"},
        // A clean shutdown closes the WebSocket.
        LossCase{"ServerShutdown", [](NodeProcess& s) { s.Send("exit"); }, "transport close"},
        // A crash: the kernel closes the TCP connection.
        LossCase{"ServerKilled", [](NodeProcess& s) { s.Kill(SIGKILL); }, "transport close"}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

TEST(ClientReconnectStartTest, KeepsTryingUntilTheServerIsUp) {
    const int port = UnusedPort();
    Recorder recorder;
    net::SocketIoClient client(recorder.MakeOptions(LocalUrl(port)));
    recorder.Attach(client, {"register"});
    client.Emit("hello");
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("error:"); })) << recorder.Dump();
    EXPECT_TRUE(recorder.LogHas("connect failed")) << recorder.Dump();
    EXPECT_TRUE(recorder.LogHas("reconnecting in")) << recorder.Dump();

    int chosen = 0;
    auto server = StartServer(port, &chosen);
    ASSERT_EQ(chosen, port);
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("register"); })) << recorder.Dump();
    const json hello = server->WaitFor(HasMember("event"), 5s);
    ASSERT_FALSE(hello.is_null());
    EXPECT_EQ(hello["event"], "hello");
}

TEST(ClientReconnectStartTest, GivesUpAfterItsReconnectLimitUntilAskedAgain) {
    const int port = UnusedPort();
    Recorder recorder;
    auto options = recorder.MakeOptions(LocalUrl(port));
    options.reconnectAttempts = 3;
    net::SocketIoClient client(options);
    recorder.Attach(client, {"register"});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.LogHas("gave up reconnecting"); })) << recorder.Dump();
    const auto lines = [&](const std::string& part) {
        return std::count_if(recorder.logs.begin(), recorder.logs.end(),
                             [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    // The first attempt and three more, then no further try.
    EXPECT_EQ(lines("connect failed"), 4) << recorder.Dump();
    EXPECT_EQ(lines("reconnecting in"), 3) << recorder.Dump();

    // A server that comes up afterwards is not found by itself...
    int chosen = 0;
    auto server = StartServer(port, &chosen);
    ASSERT_EQ(chosen, port);
    PumpFor(client, 600ms);
    EXPECT_EQ(recorder.Count("connect"), 0u) << recorder.Dump();
    EXPECT_EQ(lines("connect failed"), 4) << recorder.Dump();
    // ...but is when asked again.
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count("connect") == 1; })) << recorder.Dump();
}

TEST(ClientReconnectStartTest, WithoutReconnectionItStaysDownUntilAskedAgain) {
    int port = 0;
    auto server = StartServer(0, &port);
    Recorder recorder;
    auto options = recorder.MakeOptions(LocalUrl(port));
    options.reconnect = false;
    net::SocketIoClient client(options);
    recorder.Attach(client, {"register"});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("register"); }));

    server->Kill(SIGKILL);
    server.reset();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("disconnect:"); })) << recorder.Dump();
    int again = 0;
    server = StartServer(port, &again);
    ASSERT_EQ(again, port);
    PumpFor(client, 600ms);
    EXPECT_EQ(recorder.Count("connect"), 1u) << recorder.Dump();

    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count("connect") == 2; })) << recorder.Dump();
}

}  // namespace
