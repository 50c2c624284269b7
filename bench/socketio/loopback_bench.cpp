// The client against the real socket.io 4 server on 127.0.0.1: round-trip latency of one
// event (emit, server echoes, handler runs in Poll) and events per second in each direction.
// The owner's loop polls without sleeping, so the figures show the client, not a frame rate.
//
//   build-sio/bench/socketio/socketio_loopback_bench [round trips] [events]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/socketio/socketio_client.h"
#include "tests/net/socketio/node_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::ordered_json;

bool PollUntil(net::SocketIoClient& client, const std::function<bool()>& done,
               std::chrono::seconds timeout = std::chrono::seconds(60)) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        client.Poll();
        if (Clock::now() > deadline) return false;
    }
    return true;
}

ordered_json Player(int i) {
    ordered_json position;
    position["x"] = 0.001f * static_cast<float>(i);
    position["y"] = 0.08f;
    position["z"] = -1.5f;
    ordered_json player;
    player["id"] = "";
    player["username"] = "";
    player["position"] = position;
    player["rotationy"] = 90.0f;
    player["ismove"] = 0;
    player["hp"] = 0;
    return player;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    const int roundTrips = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int events = argc > 2 ? std::atoi(argv[2]) : 100000;

    sio_test::NodeProcess server(sio_test::ScriptPath("echo_server.js"), {"--greet", "0"});
    const int port = server.WaitForPort();
    if (port <= 0) {
        std::fprintf(stderr, "echo server did not start\n");
        return 1;
    }

    net::SocketIoClient::Options options;
    options.url = "ws://127.0.0.1:" + std::to_string(port);
    options.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    net::SocketIoClient client(options);

    bool connected = false;
    int lastRtt = -1;
    int flooded = -1;
    int blasted = 0;
    client.OnConnect([&] { connected = true; });
    client.On("rtt", [&](const ordered_json& args) { lastRtt = args[0]["i"].get<int>(); });
    client.On("flood-count", [&](const ordered_json& args) { flooded = args[0]["n"].get<int>(); });
    client.On("blasted", [&](const ordered_json&) { ++blasted; });
    client.Connect();
    if (!PollUntil(client, [&] { return connected; })) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }

    // Round trips, one at a time; the first hundred warm up.
    std::vector<double> micros;
    for (int i = -100; i < roundTrips; ++i) {
        ordered_json payload = Player(i);
        payload["i"] = i;
        const auto start = Clock::now();
        client.Emit("rtt", payload);
        if (!PollUntil(client, [&] { return lastRtt == i; })) {
            std::fprintf(stderr, "round trip %d lost\n", i);
            return 1;
        }
        if (i >= 0) micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::printf("round trip (%d events, ws loopback): p50 %.1f us, p99 %.1f us, max %.1f us\n", roundTrips,
                Percentile(micros, 0.50), Percentile(micros, 0.99), *std::max_element(micros.begin(), micros.end()));

    // Client to server: emit as fast as the main thread can, until the server has counted all.
    const ordered_json player = Player(7);
    auto start = Clock::now();
    for (int i = 0; i < events; ++i) client.Emit("flood", player);
    client.Emit("flood-end");
    if (!PollUntil(client, [&] { return flooded >= 0; }) || flooded != events) {
        std::fprintf(stderr, "server counted %d of %d\n", flooded, events);
        return 1;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("client -> server: %d events with a Player payload in %.3f s = %.0f events/s\n", events,
                seconds, events / seconds);

    // Server to client: the server sends as fast as it can; handlers run in Poll.
    start = Clock::now();
    client.Emit("blast", ordered_json{{"n", events}});
    if (!PollUntil(client, [&] { return blasted == events; })) {
        std::fprintf(stderr, "received %d of %d\n", blasted, events);
        return 1;
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("server -> client: %d events in %.3f s = %.0f events/s\n", events, seconds, events / seconds);
    return 0;
}
