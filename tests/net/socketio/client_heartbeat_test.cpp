// Engine.IO heartbeat: the server pings, the client answers; a server that falls silent is
// noticed within pingInterval + pingTimeout. The windows are wide enough that a busy machine
// stalling a process for a moment does not close them.

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "net/socketio/socketio_client.h"
#include "tests/net/socketio/client_test_support.h"
#include "tests/net/socketio/node_process.h"

namespace {

using namespace sio_test;
using nlohmann::json;

TEST(ClientHeartbeatTest, ASilentServerIsDetectedAsPingTimeout) {
    // Announces a 500 ms ping interval and timeout, then never pings.
    NodeProcess raw(ScriptPath("raw_server.js"), {"--ping-interval", "500", "--ping-timeout", "500"});
    const int port = raw.WaitForPort();
    ASSERT_GT(port, 0);

    Recorder recorder;
    net::SocketIoClient client(recorder.MakeOptions(LocalUrl(port)));
    recorder.Attach(client, {});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Has("connect"); })) << recorder.Dump();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.HasPrefix("disconnect:"); })) << recorder.Dump();
    EXPECT_EQ(recorder.items[1], "disconnect:ping timeout") << recorder.Dump();

    // It comes back by itself (and times out again, as the server stays silent).
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Count("connect") == 2; })) << recorder.Dump();
    std::size_t cursor = 0;
    ASSERT_FALSE(raw.WaitFor(HasMember("connection"), 5s, &cursor).is_null());
    ASSERT_FALSE(raw.WaitFor(HasMember("connection"), 5s, &cursor).is_null());
}

TEST(ClientHeartbeatTest, PingsAreAnsweredWithTheirData) {
    // A window of two seconds from each ping.
    NodeProcess raw(ScriptPath("raw_server.js"), {"--ping-interval", "1000", "--ping-timeout", "1000"});
    const int port = raw.WaitForPort();
    ASSERT_GT(port, 0);
    Recorder recorder;
    net::SocketIoClient client(recorder.MakeOptions(LocalUrl(port)));
    recorder.Attach(client, {});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Has("connect"); })) << recorder.Dump();

    // Keep pinging well inside the window for longer than one and a half windows: the
    // connection stays.
    std::size_t cursor = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; std::chrono::steady_clock::now() - start < 3s; ++i) {
        raw.Send(i % 2 ? R"({"send":"2probe"})" : R"({"send":"2"})");
        const std::string expected = i % 2 ? "3probe" : "3";
        const json pong = raw.WaitFor([&](const json& line) { return line.value("recv", "") == expected; }, 5s, &cursor);
        ASSERT_FALSE(pong.is_null()) << "no pong for ping " << i;
        PumpFor(client, 100ms);
    }
    EXPECT_TRUE(client.Connected());
    EXPECT_FALSE(recorder.HasPrefix("disconnect:")) << recorder.Dump();
}

TEST(ClientHeartbeatTest, TheRealServerKeepsAClientThatAnswersFastPings) {
    // The server pings every 50 ms and drops a client that misses a pong for 5 s.
    NodeProcess server(ScriptPath("echo_server.js"), {"--ping-interval", "50", "--ping-timeout", "5000", "--report-pongs"});
    const int port = server.WaitForPort();
    ASSERT_GT(port, 0);
    Recorder recorder;
    net::SocketIoClient client(recorder.MakeOptions(LocalUrl(port)));
    recorder.Attach(client, {});
    client.Connect();
    ASSERT_TRUE(PumpUntil(client, [&] { return recorder.Has("connect"); })) << recorder.Dump();
    // Thirty pings answered, each one after the last.
    std::size_t cursor = 0;
    for (int n = 1; n <= 30; ++n) {
        ASSERT_TRUE(PumpUntil(client, [&] { return !server.WaitFor([n](const json& line) { return line.is_object() && line.value("pong", 0) == n; }, 0ms, &cursor).is_null(); }, 30s))
            << "no pong " << n << "\n" << recorder.Dump();
    }
    client.Emit("still-here");
    ASSERT_FALSE(server.WaitFor(IsEvent("still-here"), 5s).is_null());
    EXPECT_EQ(recorder.items, std::vector<std::string>{"connect"}) << recorder.Dump();
    EXPECT_TRUE(server.WaitFor(HasMember("disconnect"), 10ms).is_null());
}

}  // namespace
