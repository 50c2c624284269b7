#include "app/online_shots.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera_target.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/build/item_build.h"
#include "game/online/network_client.h"
#include "game/online/panel_room.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_utils.h"

using nlohmann::ordered_json;
using Project::Networking::NetworkClient;

namespace online_shots {

namespace {

constexpr std::pair<int, int> kSizes[] = {{540, 960}, {1280, 720}};

void Handle(NetworkClient& client, const std::string& event, const ordered_json& payload) {
    client.HandleForTest(event, ordered_json::array({payload}));
}

// A room of 8 x 1 cells as the server opens it for this player: gates, cars, stacks.
void OpenRoom(NetworkClient& client) {
    Handle(client, "spawnObject",
           {{"name", "StartGate"}, {"id", "g1"}, {"userid", "server"}, {"position", {{"x", -0.4}, {"y", 0}, {"z", 0.1}}}, {"rotationy", -90}});
    Handle(client, "spawnObject",
           {{"name", "FinishGate"}, {"id", "g2"}, {"userid", "server"}, {"position", {{"x", 0.1}, {"y", 0}, {"z", 0.3}}}, {"rotationy", 0}});
    Handle(client, "startGame", {{"isplayer", 0}, {"carcolor0", "FF3B30"}, {"carcolor1", "2E7DFF"}});
    Handle(client, "stackBonus", {{"stackposititon", {{{"x", -0.15}, {"y", -0.04}, {"z", -0.25}}, {{"x", 0.15}, {"y", -0.04}, {"z", 0.05}}}}});
    Handle(client, "serverSpawn", {{"name", "Straight"}, {"id", "p1"}, {"userid", "a"}, {"position", {{"x", -0.3}, {"y", 0.02}, {"z", 0.1}}},
                                   {"rotation", {{"x", 0}, {"y", 90}, {"z", 0}}}});
    Handle(client, "messageSync", {{"from", "Player 2"}, {"text", "Hi! Curve to the left next?"}});
    Handle(client, "messageSync", {{"from", "You"}, {"text", "Yes, then up the ramp"}});
    Handle(client, "stackReady", {{"stack", 1}});
}

// One picture of a staged room at a screen size; stage runs once the scene it needs is open.
bool Shot(const std::string& path, int width, int height, int scene, const std::function<void(NetworkClient&, engine::Engine&)>& stage,
          std::string& error) {
    engine::Engine engine({.headless = false, .screenWidth = width, .screenHeight = height});
    engine.Module<engine::Renderer>();
    auto& interface = engine.Module<engine::ui_draw::UiRenderer>();
    scene_list::RegisterAll();
    engine::SceneManager::LoadScene(GameUtils::MenuIndex);
    engine.Step(0.02f);
    auto& client = engine::GameObject::Create("NetworkClient").AddComponent<NetworkClient>();
    client.autoConnect = false;
    client.loadMenuOnStart = false;
    client.sizeGrid = engine::Vector2(8.0f, 1.0f);
    engine.Step(0.02f);
    Handle(client, "register", {{"id", "screenshot"}});
    if (scene != GameUtils::MenuIndex) {
        engine::SceneManager::LoadScene(scene);
        engine.StepFrames(2, 0.02f);
    }
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        error = "the scene has no main camera";
        return false;
    }
    auto target = std::make_shared<engine::RenderTexture>(width, height);
    engine::SetTargetTexture(*camera, target);
    interface.target = target;
    stage(client, engine);
    engine.StepFrames(3, 0.02f);
    if (!engine::png::Write(path, *target->ReadPixelsRGB24())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> Write(const std::string& folder, std::string& error) {
    std::vector<std::string> paths;
    for (const auto& [width, height] : kSizes) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + ".png";
        struct Staged {
            std::string file;
            int scene;
            std::function<void(NetworkClient&, engine::Engine&)> stage;
        };
        const Staged staged[] = {
            {"online_room_" + size, GameUtils::MenuIndex,
             [](NetworkClient& client, engine::Engine&) {
                 if (auto* panel = Project::Game::PanelRoom::instance.Get()) panel->OnRegistered();
                 Handle(client, "sendRoomCode", {{"roomcode", "K7MPQ2"}, {"sizexz", 8}, {"sizey", 1}});
             }},
            {"online_turn_" + size, GameUtils::GameOnlineIndex,
             [](NetworkClient& client, engine::Engine& engine) {
                 OpenRoom(client);
                 Handle(client, "isActiveControl", {{"timeCd", 30}, {"item1", 0}, {"item2", 3}, {"item3", 7}});
                 engine.StepFrames(250, 0.02f);
                 if (ItemBuild* controller = ItemBuild::Instance.Get()) {
                     controller->ActiveItemBuild(3);
                     controller->MoveToNewPosition(engine::Vector3(-0.1f, 0.0f, 0.1f));
                 }
                 engine.StepFrames(30, 0.02f);
             }},
            {"online_other_" + size, GameUtils::GameOnlineIndex,
             [](NetworkClient& client, engine::Engine& engine) {
                 OpenRoom(client);
                 Handle(client, "viewItem", {{"item1", 1}, {"item2", 2}, {"item3", 5}});
                 Handle(client, "otherActiveControl", {{"name", "CurveLeft"}, {"userid", "b"}});
                 Handle(client, "updatePosition", {{"id", "b"}, {"position", {{"x", -0.2}, {"y", 0.02}, {"z", 0.1}}}, {"rotationy", 90}});
                 engine.StepFrames(60, 0.02f);
             }},
            // The race in the chase view, the cars' name labels over them.
            {"online_race_" + size, GameUtils::GameOnlineIndex,
             [](NetworkClient& client, engine::Engine& engine) {
                 OpenRoom(client);
                 Handle(client, "startRace", nullptr);
                 engine.StepFrames(40, 0.02f);
             }},
        };
        for (const Staged& shot : staged) {
            const std::string path = (std::filesystem::path(folder) / shot.file).string();
            if (!Shot(path, width, height, shot.scene, shot.stage, error)) return {};
            paths.push_back(path);
        }
    }
    return paths;
}

}  // namespace online_shots
