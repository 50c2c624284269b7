// The latency from the other player's move to its preview on this screen, on loopback: a
// scripted player sends positions through the real game server (server/), the game runs its
// online scene at 60 frames a second in real time and notes the first frame whose preview
// target is the sent position. Prints the figures; needs node and the server's npm packages.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "engine/ui/input_field.h"
#include "game/build/grid_build.h"
#include "game/online/network_client.h"
#include "game/online/online_control.h"
#include "game/online/other_control.h"
#include "game/online/panel_room.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_utils.h"
#include "net/socketio/socketio_client.h"
#include "tests/net/socketio/node_process.h"

using Clock = std::chrono::steady_clock;
using Project::Game::OnlineControl;
using Project::Game::OtherControl;
using Project::Game::PanelRoom;
using Project::Networking::NetworkClient;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kMoves = 200;

}  // namespace

int main() {
    char folder[] = "/tmp/gridracer-latency-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("GRIDRACER_DATA_DIR", folder, 1);
    engine::Log::SetQuiet(true);

    sio_test::NodeProcess server(sio_test::SourceDir() + "/tests/game/online/room_server.js", {"{}"});
    const int port = server.WaitForPort();
    if (port <= 0) {
        std::fprintf(stderr, "the game server did not start\n");
        return 1;
    }
    const std::string address = "ws://127.0.0.1:" + std::to_string(port) + "/socket.io/";

    auto engine = std::make_unique<engine::Engine>(engine::EngineOptions{.headless = true, .screenWidth = 1080, .screenHeight = 1920});
    scene_list::RegisterAll();
    // The frame loop in real time; the scripted player's events are polled with it.
    net::SocketIoClient::Options options;
    options.url = address;
    options.log = [](const std::string&) {};
    net::SocketIoClient other(options);
    std::string code;
    int turns = 0;
    other.On("sendRoomCode", [&](const nlohmann::ordered_json& args) { code = args[0].value("roomcode", ""); });
    other.On("isActiveControl", [&](const nlohmann::ordered_json&) { ++turns; });
    other.On("register", [&](const nlohmann::ordered_json&) {
        other.Emit("createGame", {{"roomcode", ""}, {"sizexz", 8}, {"sizey", 1}, {"carcolor", "00FF00"}});
    });
    other.Connect();
    auto frame = [&] {
        engine->Step(static_cast<float>(kFrameSeconds));
        other.Poll();
    };
    auto until = [&](auto done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };

    engine::SceneManager::LoadScene(GameUtils::MenuIndex);
    if (!until([&] { return PanelRoom::instance.Get() && !code.empty(); }, 10)) return 1;
    PanelRoom::instance->inputServer->SetText(address);
    PanelRoom::instance->OnButtonOpen();
    if (!until([] { return NetworkClient::instance.Get() && NetworkClient::instance->Registered() && PanelRoom::instance.Get(); }, 10)) return 1;
    PanelRoom::instance->inputcode->SetText(code);
    PanelRoom::instance->OnButtonJoinRoom();
    if (!until([] { return OnlineControl::instance.Get() && OtherControl::instance.Get(); }, 10)) return 1;
    other.Emit("startGame");
    if (!until([&] { return turns > 0; }, 10)) return 1;
    other.Emit("activeControl", {{"name", "Straight"}, {"position", {{"x", 0}, {"y", 0}, {"z", 0}}},
                                 {"rotation", {{"x", 0}, {"y", 0}, {"z", 0}}}, {"userid", ""}});

    // Moves at the room's highest rate (20 a second), each to a new place.
    std::vector<double> latencies;
    auto nextFrame = Clock::now();
    auto nextMove = Clock::now();
    Clock::time_point sent;
    engine::Vector3 target;
    bool waiting = false;
    int moves = 0;
    while (static_cast<int>(latencies.size()) < kMoves) {
        const auto now = Clock::now();
        if (!waiting && now >= nextMove && moves < kMoves * 2) {
            target = engine::Vector3(0.001f * static_cast<float>(moves % 100), 0.02f, 0.1f);
            other.Emit("updatePosition", {{"id", ""}, {"username", ""}, {"position", {{"x", target.x}, {"y", target.y}, {"z", target.z}}},
                                          {"rotationy", 0}, {"ismove", 0}, {"hp", 0}});
            sent = now;
            waiting = true;
            ++moves;
            nextMove = now + std::chrono::milliseconds(50);
        }
        frame();
        if (waiting && engine::Vector3::Distance(OtherControl::instance->newpos(), target) < 1e-6f) {
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            waiting = false;
        }
        if (moves >= kMoves * 2) break;
        nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
        std::this_thread::sleep_until(nextFrame);
    }
    if (latencies.empty()) return 1;
    std::sort(latencies.begin(), latencies.end());
    double sum = 0.0;
    for (double l : latencies) sum += l;
    std::printf("move to preview on loopback, 60 frames a second: %zu moves, mean %.1f ms, median %.1f ms, p95 %.1f ms, max %.1f ms\n",
                latencies.size(), sum / static_cast<double>(latencies.size()), latencies[latencies.size() / 2],
                latencies[latencies.size() * 95 / 100], latencies.back());
    engine.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
