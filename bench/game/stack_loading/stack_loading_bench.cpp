// How long the room client takes to load the stacks of one "stackBonus" into the online game
// scene of the largest grid (20 x 20, 3 levels), by the number of stacks sent: spread over
// every cell in turn, and all on one cell. Each count goes into a fresh scene and is timed
// with the frame that starts the stacks. The time per stack sent should not grow with the
// count: stacks beyond the grid's cells, and beyond a few on one cell, are left out.
//
//   stack_loading_bench [largest count]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "game/build/grid_build.h"
#include "game/online/network_client.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_utils.h"

using namespace engine;
using Project::Networking::NetworkClient;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 20;
constexpr int kLevels = 3;

// A room client that is not connected, in the online game scene of the largest grid.
NetworkClient& OpenRoomScene(Engine& engine) {
    auto& client = GameObject::Create("NetworkClient").AddComponent<NetworkClient>();
    client.autoConnect = false;
    client.loadMenuOnStart = false;
    client.sizeGrid = Vector2(static_cast<float>(kWidth), static_cast<float>(kLevels));
    engine.StepFrames(1, kFrame);
    SceneManager::LoadScene(GameUtils::GameOnlineIndex);
    engine.StepFrames(2, kFrame);
    return client;
}

// count stacks as the room sends them (each its cell less the stack offset): on every cell
// of the grid in turn, or all on one.
nlohmann::ordered_json StackBonus(int count, bool spread) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int n = 0; n < count; ++n) {
        const int cell = spread ? n % (kWidth * kWidth * kLevels) : 0;
        const int ix = cell % kWidth - kWidth / 2, iz = (cell / kWidth) % kWidth - kWidth / 2, iy = cell / (kWidth * kWidth);
        list.push_back({{"x", ix * 0.1 - 0.05}, {"y", iy * 0.08 - 0.04}, {"z", iz * 0.1 - 0.05}});
    }
    return nlohmann::ordered_json::array({{{"stackposititon", list}}});
}

void Measure(int count, bool spread) {
    Engine engine;
    NetworkClient& client = OpenRoomScene(engine);
    const auto payload = StackBonus(count, spread);
    const auto begin = std::chrono::steady_clock::now();
    client.HandleForTest("stackBonus", payload);
    engine.StepFrames(1, kFrame);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const std::size_t loaded = GridBuild::Instance ? GridBuild::Instance->StackContainer()->childCount() : 0;
    std::printf("%-8s %6d sent, %5zu loaded: %8.2f ms, %6.2f us a stack sent\n", spread ? "spread" : "one cell", count, loaded,
                seconds * 1000.0, seconds * 1e6 / count);
}

}  // namespace

int main(int argc, char** argv) {
    const int largest = argc > 1 ? std::max(100, std::atoi(argv[1])) : 40000;
    char pattern[] = "/tmp/gridracer-stacks-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    setenv("GRIDRACER_DATA_DIR", folder.c_str(), 1);
    SettingsStore::Default().SetInt("hadTut", 1);  // no tutorial over the view
    engine::Log::SetQuiet(true);
    scene_list::RegisterAll();
    for (const bool spread : {true, false}) {
        for (int count = 625; count <= largest; count *= 2) Measure(count, spread);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
